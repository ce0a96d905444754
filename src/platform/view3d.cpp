/*
 * Keeps a small scene of meshes, instances and a camera, and renders it off screen with OpenGL ES
 * into a square texture; it also reads and writes the mesh files. Scene calls change only CPU data
 * and do not schedule a redraw: request_render() does that. GL objects are made at the first
 * render and made again from the CPU data or the files after a release or a change of context. A
 * render draws opaque, then additive instances into a multisampled target, resolves that into the
 * texture and clears `pending`.
 */
#include "platform/view3d.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/render_gl.h"

namespace qv {

// ---- Maths

Basis Basis::rotation_x(double a) {
  // The three vectors are where the axes go, that is, the matrix columns. At 90 degrees y goes to
  // (0, 0, 1) and z to (0, -1, 0).
  float c = float(std::cos(a)), s = float(std::sin(a));
  return {{1, 0, 0}, {0, c, s}, {0, -s, c}};
}

Basis Basis::rotation_y(double a) {
  // At 90 degrees x goes to (0, 0, -1) and z to (1, 0, 0).
  float c = float(std::cos(a)), s = float(std::sin(a));
  return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
}

// Builds a right-handed basis whose z axis points along `forward`. Forward (0, 0, 1) with up (0,
// 1, 0) gives the identity. The projection below looks down negative z, so a camera built with
// this sees what lies opposite to `forward`.
Basis Basis::facing(Vec3 forward, Vec3 up) {
  Vec3 z = forward.normalized();
  Vec3 x = up.cross(z);
  // The cross product of parallel vectors is zero and has no direction to normalise, so another
  // axis stands in. With up = (0, 1, 0) and forward the same, x becomes (-1, 0, 0).
  if (x.length() < 1e-5f) x = Vec3(0, 0, 1).cross(z);  // looking straight along `up`
  x = x.normalized();
  return {x, z.cross(x), z};
}

// ---- Mesh files
//
// "QVMESH01", then the vertex count n and the index count m (uint32), then n
// positions (3 floats), n normals (3), n colours (4, straight RGBA 0..1), n uv
// (2), n uv2 (2) and m indices (uint32), all little-endian, nothing after.

namespace {

constexpr char MAGIC[8] = {'Q', 'V', 'M', 'E', 'S', 'H', '0', '1'};
// 14 floats, 56 bytes, both in the file and in the interleaved vertex buffer.
constexpr size_t FLOATS_PER_VERTEX = 3 + 3 + 4 + 2 + 2;

// Copies the elements' raw memory, so T must be free of padding and pointers, and the host must be
// little-endian to match the format.
template <typename T>
void put(std::string& out, const std::vector<T>& v) {
  out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Reads n elements and moves p past them. It has no bounds check: the caller must have proved that
// the bytes are there. memcpy also spares p from having to be aligned for T.
template <typename T>
void take(const char*& p, std::vector<T>& v, size_t n) {
  v.resize(n);
  std::memcpy(v.data(), p, n * sizeof(T));
  p += n * sizeof(T);
}

}  // namespace

// The rule upload() and the GL draw call rely on: all vertex arrays are of equal length, indices
// come in whole triangles and each one names an existing vertex. An empty mesh passes.
bool MeshData::consistent() const {
  size_t n = positions.size();
  if (normals.size() != n || colors.size() != n || uv.size() != n || uv2.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

// Failure returns an empty mesh, and so does a valid file with zero counts; only `error`, which is
// left untouched on success, tells them apart.
MeshData MeshData::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return MeshData();
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < sizeof MAGIC + 8 || std::memcmp(data.data(), MAGIC, sizeof MAGIC) != 0)
    return fail("not a mesh file");
  uint32_t n = 0, m = 0;
  std::memcpy(&n, data.data() + 8, 4);
  std::memcpy(&m, data.data() + 12, 4);
  // Worked out in 64 bits, as the counts come from the file and could overflow 32. Three vertices
  // and three indices need 16 + 3 * 56 + 3 * 4 = 196 bytes. The exact match keeps the take() calls
  // in bounds and stops absurd counts before anything is resized.
  uint64_t want = 16 + uint64_t(n) * FLOATS_PER_VERTEX * 4 + uint64_t(m) * 4;
  if (data.size() != want) return fail("size does not match its counts");
  MeshData mesh;
  const char* p = data.data() + 16;
  take(p, mesh.positions, n);
  take(p, mesh.normals, n);
  take(p, mesh.colors, n);
  take(p, mesh.uv, n);
  take(p, mesh.uv2, n);
  take(p, mesh.indices, m);
  if (!mesh.consistent()) return fail("a triangle names a vertex it does not have");
  return mesh;
}

bool MeshData::save(const std::string& path) const {
  if (!consistent()) return false;
  // put() writes these structs as they lie in memory, so padding or an extra member would silently
  // change the file format.
  static_assert(sizeof(Vec3) == 12 && sizeof(Color) == 16 && sizeof(Vec2) == 8);
  std::string out(MAGIC, sizeof MAGIC);
  uint32_t counts[2] = {uint32_t(positions.size()), uint32_t(indices.size())};
  out.append(reinterpret_cast<const char*>(counts), sizeof counts);
  put(out, positions);
  put(out, normals);
  put(out, colors);
  put(out, uv);
  put(out, uv2);
  put(out, indices);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), std::streamsize(out.size()));
  return bool(f);
}

// ---- Shaders

namespace {

// Put before every vertex stage, including a material's own. `#version` must be the very first
// thing in the source, hence no line break after the opening bracket. The locations must match the
// attribute order in upload(). `u_tint` is declared in both stages and needs the same precision in
// each to link.
const char* VERTEX_HEAD = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;
uniform vec4 u_tint;
)";

// Used when a material brings no vertex stage. In view space the eye is at the origin, so -p
// points from the surface to the eye; it is not normalised, and neither is the normal.
const char* DEFAULT_VERTEX = R"(
out vec3 v_normal;
out vec3 v_eye;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_uv2;
void main() {
  vec4 p = u_view * u_model * vec4(a_position, 1.0);
  v_normal = u_normal_matrix * a_normal;
  v_eye = -p.xyz;
  v_color = a_color;
  v_uv = a_uv;
  v_uv2 = a_uv2;
  gl_Position = u_projection * p;
}
)";

// Opaque materials are written without blending, so the alpha they put in `o_color` lands in the
// picture unchanged.
const char* FRAGMENT_HEAD = R"(#version 300 es
precision highp float;
uniform vec4 u_tint;
out vec4 o_color;
)";

// Must match the outputs of DEFAULT_VERTEX. It is left out for a material with its own vertex
// stage, which has to declare its inputs itself.
const char* DEFAULT_INPUTS = R"(
in vec3 v_normal;
in vec3 v_eye;
in vec4 v_color;
in vec2 v_uv;
in vec2 v_uv2;
)";

// Column-major 4x4 for GL.
struct Mat4 {
  // Element (row, column) is m[column * 4 + row], so the translation sits in m[12] to m[14].
  float m[16] = {};
  static Mat4 of(const Transform3D& t) {
    const Basis& b = t.basis;
    return {{b.x.x, b.x.y, b.x.z, 0, b.y.x, b.y.y, b.y.z, 0, b.z.x, b.z.y, b.z.z, 0, t.origin.x, t.origin.y,
             t.origin.z, 1}};
  }
};

// The inverse of a rigid transform (rotation and translation only).
Transform3D rigid_inverse(const Transform3D& t) {
  const Basis& b = t.basis;
  // The transpose equals the inverse only while the axes are unit length and perpendicular; a
  // scaled camera would give a wrong view. With no rotation and the origin at (0, 0, 5), the
  // result moves the scene by (0, 0, -5).
  Basis inv{{b.x.x, b.y.x, b.z.x}, {b.x.y, b.y.y, b.z.y}, {b.x.z, b.y.z, b.z.z}};
  return {inv, -inv.apply(t.origin)};
}

}  // namespace

// ---- The view

struct View3D::Impl {
  // A non-zero `vao` means the mesh is uploaded. `count` is kept apart from `data` because `data`
  // may be emptied after the upload.
  struct Mesh {
    MeshData data;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::string path;  // where `data` is read again from, when it is let go after upload
    GLsizei count = 0;  // indices in GL
  };
  // `mesh` is an index into `meshes`. Both lists only grow, so the numbers handed out stay valid
  // for the life of the view.
  struct Instance {
    int mesh;
    Material3DRef material;
    Transform3D xf;
    bool visible = true;
  };
  // GL ignores a uniform set at location -1, so a shader need not use all of these.
  struct Program {
    GLuint id = 0;
    GLint model = -1, view = -1, projection = -1, normal = -1, tint = -1, picture = -1;
  };

  int size;
  Camera3D camera;
  std::vector<Mesh> meshes;
  std::vector<Instance> instances;
  bool pending = true;
  int renders = 0;
  TextureRef picture;

  // GL objects, made in `context` at the first render.
  void* context = nullptr;
  GLuint fbo_ms = 0, color_ms = 0, depth_ms = 0, fbo_out = 0, tex = 0;
  // Keyed by the full source of both stages, so materials with the same text share a program.
  std::map<std::string, Program> programs;
  std::map<std::string, GLuint> pictures;  // by file; 0 for one that did not decode

  explicit Impl(int s) : size(std::max(1, s)) {}

  ~Impl() {
    // In another context the same numbers may name someone else's objects, so deleting them there
    // would do harm.
    if (!context || SDL_GL_GetCurrentContext() != context) return;  // they went with their context
    release();
  }

  // Needs the view's own context to be current. `context` is kept; the zeroed `fbo_ms` is what
  // tells ensure_target() to build everything again.
  void release() {
    for (auto& [key, p] : programs) glDeleteProgram(p.id);
    if (!programs.empty()) glReleaseShaderCompiler();  // compiled again by the next render
    programs.clear();
    release_storage();
  }

  // GL skips the name 0 when deleting, so meshes that were not uploaded need no test. Setting the
  // names to 0 afterwards is what makes upload() and ensure_target() create them again.
  void release_storage() {
    for (Mesh& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      m.vao = m.vbo = m.ibo = 0;
    }
    for (auto& [path, id] : pictures) glDeleteTextures(1, &id);
    pictures.clear();
    glDeleteFramebuffers(1, &fbo_ms);
    glDeleteFramebuffers(1, &fbo_out);
    glDeleteRenderbuffers(1, &color_ms);
    glDeleteRenderbuffers(1, &depth_ms);
    glDeleteTextures(1, &tex);
    fbo_ms = fbo_out = color_ms = depth_ms = tex = 0;
    // The shared texture would otherwise go on naming a texture that is gone.
    if (picture) picture->gl_id = 0;
  }

  // (Re)creates the targets when the view first renders or the context changed.
  bool ensure_target() {
    void* now = SDL_GL_GetCurrentContext();
    if (!now) return false;
    // Both tests count: after release() the context is still the same, but the target is missing.
    if (context == now && fbo_ms) return true;
    if (context != now) {  // the old names died with their context
      for (Mesh& m : meshes) m.vao = m.vbo = m.ibo = 0;
      programs.clear();
      pictures.clear();
      fbo_ms = fbo_out = color_ms = depth_ms = tex = 0;
    }
    context = now;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    GLsizei samples = std::min<GLint>(4, max_samples);  // smooth silhouettes for the premultiplied edge

    glGenRenderbuffers(1, &color_ms);
    glBindRenderbuffer(GL_RENDERBUFFER, color_ms);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size, size);
    glGenRenderbuffers(1, &depth_ms);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_ms);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size, size);
    glGenFramebuffers(1, &fbo_ms);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_ms);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_ms);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_ms);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // The resolved picture, with mipmaps so a canvas may draw it smaller.
    int levels = 1;
    while ((size >> levels) > 0) ++levels;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Immutable storage needs its mipmap count up front: a size of 256 gives 9 levels, from 256
    // down to 1.
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_out);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_out);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) std::fprintf(stderr, "view3d: the off-screen target is incomplete\n");
    picture->gl_id = tex;
    return ok;
  }

  void upload(Mesh& m) {
    if (m.vao) return;
    // Reached on the first draw of a mesh added by file without data, and again after a release,
    // since the data is dropped below. If the load fails the mesh stays empty, and `vao` is still
    // made, so the file is not tried again at each render.
    if (!m.path.empty() && m.data.positions.empty()) {
      m.data = MeshData::load(m.path);
      if (!m.data.consistent()) m.data = MeshData();
    }
    const MeshData& d = m.data;
    m.count = GLsizei(d.indices.size());
    std::vector<float> v;
    v.reserve(d.positions.size() * FLOATS_PER_VERTEX);
    for (size_t i = 0; i < d.positions.size(); ++i) {
      const Vec3 &p = d.positions[i], &n = d.normals[i];
      const Color& c = d.colors[i];
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, d.uv[i].x, d.uv[i].y, d.uv2[i].x,
                         d.uv2[i].y});
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array, so it must be bound while `vao` is,
    // and must not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    // Floats per attribute, in the order of the loop above and of the shader locations. The
    // offsets come to 0, 12, 24, 40 and 48 bytes in a stride of 56.
    const int sizes[5] = {3, 3, 4, 2, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, GLsizei(FLOATS_PER_VERTEX * sizeof(float)),
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += size_t(sizes[a]);
    }
    glBindVertexArray(0);
    // A mesh without a path keeps its data, as that is the only copy to upload from after a
    // release.
    if (!m.path.empty()) m.data = MeshData();  // GL holds it now; the file has it again
  }

  // The GL texture of a material's picture, decoded and uploaded on first use.
  GLuint picture_texture(const std::string& path) {
    auto it = pictures.find(path);
    // Failures are remembered as 0 too, so a bad file is reported once and not at each render.
    if (it != pictures.end()) return it->second;
    std::string error;
    Image img = Image::load(path, &error);
    GLuint id = 0;
    if (img.empty()) {
      std::fprintf(stderr, "view3d: %s\n", error.empty() ? ("cannot read " + path).c_str() : error.c_str());
    } else {
      glGenTextures(1, &id);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // u runs round the picture and repeats, while v stops at its edges.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return pictures[path] = id;
  }

  const Program& program(const Material3D& mat) {
    std::string vs = std::string(VERTEX_HEAD) + (mat.vertex.empty() ? DEFAULT_VERTEX : mat.vertex);
    std::string fs = std::string(FRAGMENT_HEAD) + (mat.vertex.empty() ? DEFAULT_INPUTS : "") + mat.fragment;
    // The separator keeps the boundary between the stages in the key. std::map does not move its
    // entries, so the returned reference survives later insertions.
    std::string key = vs + '\1' + fs;
    auto it = programs.find(key);
    if (it != programs.end()) return it->second;
    Program p;
    p.id = gl_build_program(vs, fs, "view3d");
    if (p.id) {
      p.model = glGetUniformLocation(p.id, "u_model");
      p.view = glGetUniformLocation(p.id, "u_view");
      p.projection = glGetUniformLocation(p.id, "u_projection");
      p.normal = glGetUniformLocation(p.id, "u_normal_matrix");
      p.tint = glGetUniformLocation(p.id, "u_tint");
      // Neither head declares `u_picture`; a material that wants its picture declares the sampler
      // itself, otherwise this is -1.
      p.picture = glGetUniformLocation(p.id, "u_picture");
    }
    return programs[key] = p;  // a failed program stays 0, so its instances are skipped
  }

  void draw(const Instance& in, const Transform3D& view, const Mat4& projection) {
    if (!in.visible || !in.material || in.mesh < 0 || size_t(in.mesh) >= meshes.size()) return;
    Mesh& m = meshes[size_t(in.mesh)];
    // Nothing uploaded, nothing to upload and no file to read: leave before a program is compiled
    // for it.
    if (!m.vao && m.data.indices.empty() && m.path.empty()) return;
    const Program& p = program(*in.material);
    if (!p.id) return;
    // Must come before the test of `count`, which is set here.
    upload(m);
    if (m.count == 0) return;
    if (in.material->cull_back)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glUseProgram(p.id);
    Mat4 model = Mat4::of(in.xf), v = Mat4::of(view);
    // Normals go through the plain rotation part, not an inverse transpose. That is right for
    // rotation and even scaling, where only their length changes; uneven scaling would tilt them.
    Basis nb = view.basis * in.xf.basis;
    float normal[9] = {nb.x.x, nb.x.y, nb.x.z, nb.y.x, nb.y.y, nb.y.z, nb.z.x, nb.z.y, nb.z.z};
    glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, v.m);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection.m);
    glUniformMatrix3fv(p.normal, 1, GL_FALSE, normal);
    const Color& t = in.material->tint;
    glUniform4f(p.tint, t.r, t.g, t.b, t.a);
    if (!in.material->picture.empty() && p.picture >= 0) {
      GLuint id = picture_texture(in.material->picture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, id);
      glUniform1i(p.picture, 0);
    }
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }

  // The projection, with y turned over so the target's first row is the picture's
  // top row, as in uploaded images (front faces therefore wind clockwise).
  Mat4 projection() const {
    // The target is square, so no aspect ratio enters. A field of 90 degrees gives f = 1. With
    // near 1 and far 3, m[10] is -2 and m[14] is -3: a point at z = -1 gets depth -1 / 1 = -1 and
    // one at z = -3 gets 3 / 3 = 1. `near` must be above 0 and differ from `far`.
    float f = 1 / std::tan(camera.fov_y / 2), n = camera.near, fa = camera.far;
    Mat4 p;
    p.m[0] = f;
    p.m[5] = -f;
    p.m[10] = (fa + n) / (n - fa);
    p.m[11] = -1;
    p.m[14] = 2 * fa * n / (n - fa);
    return p;
  }

  void render() {
    // Remembered because a render can come while the caller has its own framebuffer bound.
    GLint draw_fb = 0, read_fb = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fb);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
    if (!ensure_target()) {
      // ensure_target() may have bound its own framebuffers before it failed. `pending` stays set,
      // so the next call tries again.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_fb));
      glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_ms);
    glViewport(0, 0, size, size);
    // The scissor test and the write masks also limit glClear, so they are set before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Transparent black is empty space in a premultiplied picture.
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    Transform3D view = rigid_inverse(camera.transform);
    Mat4 proj = projection();
    // Opaque first, written as they stand; then the additive glow without
    // depth writes. The glow adds colour but no coverage, which is what keeps it
    // additive once the premultiplied picture is composited.
    glDisable(GL_BLEND);
    for (const Instance& in : instances)
      if (in.material && in.material->blend == Material3D::Blend::Opaque) draw(in, view, proj);
    // The depth test stays on, so opaque parts still hide the glow, but glowing parts do not hide
    // one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour becomes source * source alpha + target, and alpha keeps the target's value. Red 0.5
    // at alpha 0.4 over red 0.3 gives 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    for (const Instance& in : instances)
      if (in.material && in.material->blend == Material3D::Blend::Additive) draw(in, view, proj);

    // Resolve the samples into the picture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_ms);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_out);
    // Resolving a multisampled buffer requires both rectangles to be the same, so any scaling is
    // left to the mipmaps.
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The blit fills only level 0; without this the smaller levels would show an earlier picture.
    glGenerateMipmap(GL_TEXTURE_2D);

    // Only the framebuffer bindings go back to what they were; depth, culling and winding are set
    // to GL's defaults instead.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_fb));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
    pending = false;
    ++renders;
  }
};

View3D::View3D(int size) : impl_(std::make_shared<Impl>(size)) {
  // Impl holds the texture and the texture holds these callbacks, so a shared pointer here would
  // form a cycle and keep both alive for good.
  std::weak_ptr<Impl> weak = impl_;
  impl_->picture = Texture::produced(
      impl_->size, impl_->size,
      [weak] {
        // Draws only when a render was asked for; otherwise the texture keeps its last picture.
        if (auto impl = weak.lock(); impl && impl->pending) impl->render();
      },
      [weak] {
        // Not drawn for a while: targets, pictures, buffers and programs go (the software
        // driver keeps megabytes of compiled state per program), and come back at the next
        // render, which then pays for compiling its programs again (some tens of ms).
        if (auto impl = weak.lock(); impl && impl->context && SDL_GL_GetCurrentContext() == impl->context) {
          impl->release();
          // The picture went with the targets, so it has to be drawn again even though the scene
          // did not change.
          impl->pending = true;
        }
      });
}

View3D::~View3D() = default;

int View3D::size() const { return impl_->size; }
Camera3D& View3D::camera() { return impl_->camera; }

int View3D::add_mesh(MeshData mesh) {
  if (!mesh.consistent()) mesh = MeshData();  // drawn as nothing rather than read out of bounds
  Impl::Mesh& m = impl_->meshes.emplace_back();
  m.data = std::move(mesh);
  return int(impl_->meshes.size()) - 1;
}

int View3D::add_mesh_file(const std::string& path, MeshData mesh) {
  // `mesh` may be empty, and becomes so if inconsistent; upload() then reads the file at the first
  // draw.
  int id = add_mesh(std::move(mesh));
  impl_->meshes.back().path = path;
  return id;
}

void View3D::give_mesh(int mesh, MeshData data) {
  if (mesh < 0 || size_t(mesh) >= impl_->meshes.size()) return;
  Impl::Mesh& m = impl_->meshes[size_t(mesh)];
  // Fills only a mesh that has no data and is not in GL, so data that arrives late cannot replace
  // what is already in use.
  if (m.vao || !m.data.positions.empty()) return;
  // Inconsistent data is ignored and the mesh stays as it was, still to be read from its file if
  // it has one.
  if (data.consistent()) m.data = std::move(data);
}

// A null material is allowed: the instance is skipped until set_material() gives it one.
int View3D::add_instance(int mesh, Material3DRef material) {
  impl_->instances.push_back({mesh, std::move(material), {}, true});
  return int(impl_->instances.size()) - 1;
}

void View3D::set_transform(int instance, const Transform3D& xf) {
  // Unknown numbers are ignored, here and in the two setters below.
  if (instance >= 0 && size_t(instance) < impl_->instances.size()) impl_->instances[size_t(instance)].xf = xf;
}

void View3D::set_visible(int instance, bool visible) {
  if (instance >= 0 && size_t(instance) < impl_->instances.size())
    impl_->instances[size_t(instance)].visible = visible;
}

void View3D::set_material(int instance, Material3DRef material) {
  if (instance >= 0 && size_t(instance) < impl_->instances.size())
    impl_->instances[size_t(instance)].material = std::move(material);
}

// Only sets a flag, so several requests before the next render cost a single one.
void View3D::request_render() { impl_->pending = true; }
bool View3D::render_pending() const { return impl_->pending; }
int View3D::renders() const { return impl_->renders; }
const TextureRef& View3D::picture() const { return impl_->picture; }

void View3D::render_if_requested() {
  // Needs a current GL context; without one the request stays pending.
  if (impl_->pending) impl_->render();
}

Image View3D::read_pixels() {
  Impl& r = *impl_;
  Image img(r.size, r.size);
  // Without a finished target in the current context the image is returned as constructed. A
  // pending render is not run here, so the pixels are those of the last one.
  if (!r.fbo_out || SDL_GL_GetCurrentContext() != r.context) return img;
  GLint read_fb = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
  // Reads the resolved copy, as glReadPixels does not work on a multisampled framebuffer. The
  // projection turned y over, so the first row read is already the picture's top.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo_out);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.size, r.size, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
  return img;
}

}  // namespace qv
