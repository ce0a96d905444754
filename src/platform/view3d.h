// The 3D sub-view: an off-screen square colour and depth target with its own
// meshes and perspective camera, rendered on request into a texture that any
// canvas draws. The picture is premultiplied (transparent background), so it
// must be drawn with Material::Premultiplied; additive glow then survives
// the compositing.
//
// Nothing touches GL until the 2D renderer draws the picture: a render
// request only marks the view, and the renderer asks the texture's producer
// to bring it up to date before the frame (see Texture::produced).
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math2d.h"
#include "platform/texture.h"

namespace qv {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  Vec3 normalized() const {
    float l = length();
    return l > 0 ? *this * (1 / l) : Vec3();
  }
};

// A 3x3 matrix by columns: the images of the x, y and z axes.
struct Basis {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Vec3 apply(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  Basis operator*(const Basis& o) const { return {apply(o.x), apply(o.y), apply(o.z)}; }
  Basis scaled(float s) const { return {x * s, y * s, z * s}; }
  // Right-handed rotations: about x turns +y toward +z, about y turns +z toward +x.
  static Basis rotation_x(double a);
  static Basis rotation_y(double a);
  // Orthonormal, +z along `forward`, +y as close to `up` as it allows.
  static Basis facing(Vec3 forward, Vec3 up = {0, 1, 0});
};

struct Transform3D {
  Basis basis;
  Vec3 origin;
  Vec3 apply(Vec3 p) const { return basis.apply(p) + origin; }
  Transform3D operator*(const Transform3D& o) const { return {basis * o.basis, apply(o.origin)}; }
  static Transform3D translation(Vec3 t) { return {Basis{}, t}; }
};

// Triangles with per-vertex position, normal, colour and two texture-coordinate channels.
struct MeshData {
  std::vector<Vec3> positions, normals;
  std::vector<Color> colors;
  std::vector<Vec2> uv, uv2;
  std::vector<uint32_t> indices;

  // Every channel has one entry per position and every index names a vertex.
  bool consistent() const;
  // The data tree's mesh file (binary, little-endian; see view3d.cpp). An empty
  // mesh and a message in `error` when the file is missing or malformed.
  static MeshData load(const std::string& path, std::string* error = nullptr);
  bool save(const std::string& path) const;
};

// A shader with its render state. `fragment` (and optionally `vertex`) is GLSL
// ES 3.00 without the version line; the view puts in front of it:
//   vertex: attributes a_position, a_normal (vec3), a_color (vec4), a_uv, a_uv2 (vec2);
//           uniforms u_model, u_view, u_projection (mat4), u_normal_matrix (mat3, model to view).
//   both:   precision highp float; uniform vec4 u_tint; the fragment's `out vec4 o_color`.
// Without a vertex shader of its own a material gets one that passes, in view
// space, `v_normal`, `v_eye` (from the point toward the camera), and `v_color`,
// `v_uv`, `v_uv2`; those inputs are declared for its fragment shader.
// Opaque materials write their colour with alpha 1; additive ones write straight
// colour with its strength in alpha, which adds colour without coverage, so
// the premultiplied picture keeps the glow additive over whatever lies below.
struct Material3D {
  enum class Blend { Opaque, Additive };
  std::string vertex, fragment;
  Blend blend = Blend::Opaque;
  bool cull_back = true;  // false draws both faces
  Color tint;
  // A picture file sampled by the fragment shader as `uniform sampler2D u_picture`
  // (repeating across, clamped top to bottom, mipmapped); empty for none. It is
  // decoded when first drawn and its pixels are let go once on the GPU.
  std::string picture;
};
using Material3DRef = std::shared_ptr<Material3D>;

struct Camera3D {
  Transform3D transform;  // looks along its -z with +y up
  float fov_y = 1.0f;     // vertical, radians
  float near = 0.05f, far = 100.0f;
};

class View3D {
 public:
  explicit View3D(int size);
  ~View3D();
  View3D(const View3D&) = delete;
  View3D& operator=(const View3D&) = delete;

  int size() const;
  Camera3D& camera();

  int add_mesh(MeshData mesh);  // returns its id; meshes are shared by any number of instances
  // A mesh of the data tree (`mesh` as read from `path`): its vertices are let go once in
  // GL and read from the file again when the view's storage comes back after a release.
  int add_mesh_file(const std::string& path, MeshData mesh);
  // The data of a mesh added from a file without it, read elsewhere meanwhile (it is
  // checked as add_mesh does). Until it comes, or if it never does, the view reads the
  // file itself when it first needs the mesh; once the mesh is in GL it is not needed.
  void give_mesh(int mesh, MeshData data);
  // An instance of a mesh in the view's world; returns its id.
  int add_instance(int mesh, Material3DRef material);
  void set_transform(int instance, const Transform3D& xf);
  void set_visible(int instance, bool visible);
  void set_material(int instance, Material3DRef material);

  // Asks for one render before the picture is next drawn.
  void request_render();
  bool render_pending() const;
  int renders() const;  // how many times the view has rendered so far

  // The rendered picture (premultiplied), drawn by canvases like any texture.
  const TextureRef& picture() const;

  // Need a current GL context. Renders now when a render was requested (the
  // renderer calls this before a frame that draws the picture); reads the
  // target back, top row first, premultiplied.
  void render_if_requested();
  Image read_pixels();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace qv
