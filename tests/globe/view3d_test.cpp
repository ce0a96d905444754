// The 3D sub-view on its own: orientation of the picture, back-face culling,
// depth, and additive colour that survives premultiplied compositing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/view3d.h"
#include "platform/window.h"

namespace qv::test {
namespace {

constexpr int S = 64;

bool gl_ready() {
  static bool ok = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Never closed: the GL driver stays loaded until the leak checker has read what it keeps.
    static Window& window = *new Window;
    Window::Options o;
    o.width = o.height = S;
    o.hidden = true;
    o.vsync = false;
    return window.open(o);
  }();
  return ok;
}

const char* FLAT = "void main() { o_color = vec4(v_color.rgb * u_tint.rgb, 1.0); }\n";
const char* GLOW = "void main() { o_color = vec4(u_tint.rgb, u_tint.a); }\n";

// A square of side 2 at depth z facing +z (or -z when turned), in one colour.
MeshData square(float z, Color c, bool turned = false) {
  MeshData m;
  m.positions = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
  m.normals.assign(4, {0, 0, turned ? -1.0f : 1.0f});
  m.colors.assign(4, c);
  m.uv.assign(4, {});
  m.uv2.assign(4, {});
  m.indices = turned ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
  return m;
}

Material3DRef mat(const char* fragment, Color tint, bool cull = true,
                  Material3D::Blend blend = Material3D::Blend::Opaque) {
  auto m = std::make_shared<Material3D>();
  m->fragment = fragment;
  m->tint = tint;
  m->cull_back = cull;
  m->blend = blend;
  return m;
}

class View3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_ready()) GTEST_SKIP() << "no GL context";
    view.camera().transform = Transform3D::translation({0, 0, 3});
    view.camera().fov_y = 1.2f;
  }
  Image render() {
    view.render_if_requested();
    return view.read_pixels();
  }
  View3D view{S};
};

TEST_F(View3DTest, PictureIsUprightOnATransparentBackground) {
  // A small red square up and to the left of the centre.
  MeshData m = square(0, {1, 0, 0});
  for (Vec3& p : m.positions) p = p * 0.25f + Vec3(-0.5f, 0.5f, 0);
  view.add_instance(view.add_mesh(m), mat(FLAT, {}));
  Image img = render();
  EXPECT_EQ(img.at(2, 2)[3], 0);  // background
  Color c = img.get_pixel(S / 2 - 10, S / 2 - 10);  // first row is the top
  EXPECT_GT(c.r, 0.99f);
  EXPECT_GT(c.a, 0.99f);
  EXPECT_EQ(img.get_pixel(S / 2 + 10, S / 2 + 10).a, 0);
}

TEST_F(View3DTest, CullsBackFacesOnlyWhenAsked) {
  int culled = view.add_instance(view.add_mesh(square(0, {1, 0, 0}, true)), mat(FLAT, {}, true));
  EXPECT_EQ(render().get_pixel(S / 2, S / 2).a, 0);
  view.set_material(culled, mat(FLAT, {}, false));
  view.request_render();
  EXPECT_GT(render().get_pixel(S / 2, S / 2).r, 0.99f);
}

TEST_F(View3DTest, NearerSurfacesHideFartherOnesInAnyOrder) {
  view.add_instance(view.add_mesh(square(0.5f, {0, 1, 0})), mat(FLAT, {}));
  view.add_instance(view.add_mesh(square(0, {1, 0, 0})), mat(FLAT, {}));
  Color c = render().get_pixel(S / 2, S / 2);
  EXPECT_GT(c.g, 0.99f);
  EXPECT_LT(c.r, 0.01f);
}

TEST_F(View3DTest, AdditiveGlowAddsColourWithoutCoverage) {
  // Glow over an opaque square in the middle and over nothing at the edge.
  MeshData small = square(0, {0.2f, 0.2f, 0.2f});
  for (Vec3& p : small.positions) p = p * 0.3f;
  view.add_instance(view.add_mesh(small), mat(FLAT, {}));
  int glow = view.add_instance(view.add_mesh(square(0.2f, {})),
                               mat(GLOW, {1, 0.1f, 0.05f, 0.5f}, true, Material3D::Blend::Additive));
  (void)glow;
  Image img = render();
  Color mid = img.get_pixel(S / 2, S / 2), edge = img.get_pixel(S / 2 + 12, S / 2);
  EXPECT_NEAR(mid.r, 0.2f + 0.5f, 0.01f);
  EXPECT_NEAR(mid.a, 1.0f, 0.01f);
  EXPECT_NEAR(edge.r, 0.5f, 0.01f);  // premultiplied: colour with no coverage
  EXPECT_EQ(edge.a, 0.0f);

  // Composited premultiplied over grey, the glow still adds to what lies below.
  Renderer renderer;
  ASSERT_TRUE(renderer.init());
  struct Canvas : CanvasItem {
    TextureRef t;
    void draw() override {
      draw_set_material(Material::Premultiplied);
      draw_texture_rect(t, {0, 0, float(S), float(S)});
    }
  } canvas;
  canvas.t = view.picture();
  renderer.render(canvas, S, S, {0.3f, 0.3f, 0.3f, 1});
  Image out = renderer.read_pixels(S, S);
  EXPECT_NEAR(out.get_pixel(S / 2 + 12, S / 2).r, 0.8f, 0.02f);
  EXPECT_NEAR(out.get_pixel(S / 2 + 12, S / 2).b, 0.3f + 0.025f, 0.02f);
}

TEST_F(View3DTest, RendersOnlyWhenRequested) {
  view.add_instance(view.add_mesh(square(0, {1, 1, 1})), mat(FLAT, {}));
  EXPECT_TRUE(view.render_pending());
  render();
  render();
  EXPECT_EQ(view.renders(), 1);
  view.request_render();
  render();
  EXPECT_EQ(view.renders(), 2);
  EXPECT_FALSE(view.render_pending());
}

// A mesh from a file lets its vertices go once in GL: after the view's storage was let
// go (the map left), the next render reads the file again and still draws it.
TEST_F(View3DTest, AMeshFromAFileIsReadAgainAfterItsStorageWentAway) {
  std::string file = ::testing::TempDir() + "/qv_square_" + std::to_string(getpid()) + ".mesh";
  ASSERT_TRUE(square(0, {1, 0, 0}).save(file));
  view.add_instance(view.add_mesh_file(file, MeshData::load(file)), mat(FLAT, {1, 1, 1, 1}));
  Color c = render().get_pixel(S / 2, S / 2);
  EXPECT_GT(c.r, 0.95f);
  EXPECT_LT(c.g, 0.05f);
  // The file now holds another colour: only a mesh read again shows it.
  ASSERT_TRUE(square(0, {0, 1, 0}).save(file));
  view.request_render();
  EXPECT_GT(render().get_pixel(S / 2, S / 2).r, 0.95f) << "in GL, the mesh is not read again";
  view.picture()->release_produced();
  view.request_render();
  c = render().get_pixel(S / 2, S / 2);
  EXPECT_GT(c.g, 0.95f) << "read from the file again after the storage went";
  EXPECT_LT(c.r, 0.05f);
  std::remove(file.c_str());
}

// A material's picture is read per pixel: a square whose four vertices are all
// white shows both halves of a red and blue picture, and its uvs tile it.
TEST_F(View3DTest, SamplesAMaterialsPicturePerPixel) {
  Image halves(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) halves.set_pixel(x, y, x < 4 ? Color(1, 0, 0) : Color(0, 0, 1));
  std::string file = ::testing::TempDir() + "/qv_halves_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(halves.save_png(file));
  MeshData m = square(0, {1, 1, 1});
  m.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  auto pictured = mat("uniform sampler2D u_picture;\nvoid main() { o_color = vec4(texture(u_picture, v_uv).rgb, 1.0); }\n", {});
  pictured->picture = file;
  view.add_instance(view.add_mesh(m), pictured);
  Image img = render();
  Color left = img.get_pixel(S / 2 - 8, S / 2), right = img.get_pixel(S / 2 + 8, S / 2);
  EXPECT_GT(left.r, 0.95f);
  EXPECT_LT(left.b, 0.05f);
  EXPECT_GT(right.b, 0.95f);
  EXPECT_LT(right.r, 0.05f);
  std::remove(file.c_str());

  // A picture that cannot be read leaves the instance drawn (its sampler reads black), nothing worse.
  auto missing = mat("uniform sampler2D u_picture;\nvoid main() { o_color = vec4(texture(u_picture, v_uv).rgb, 1.0); }\n", {});
  missing->picture = file + ".gone";
  view.set_material(0, missing);
  view.request_render();
  EXPECT_GT(render().get_pixel(S / 2, S / 2).a, 0.99f);
}

TEST(MeshFile, RoundTripsAndRejectsDamage) {
  // A folder of this process's own: checkouts running their suites at once share the temporary folder.
  std::string dir = ::testing::TempDir() + "/qv_mesh_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  MeshData m = square(0.25f, {0.1f, 0.2f, 0.3f, 1});
  m.uv2[2] = {0.5f, 3};
  ASSERT_TRUE(m.save(dir + "/sq.mesh"));
  std::string error;
  MeshData back = MeshData::load(dir + "/sq.mesh", &error);
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_EQ(back.positions.size(), 4u);
  EXPECT_EQ(back.positions[1].x, 1);
  EXPECT_EQ(back.positions[1].z, 0.25f);
  EXPECT_EQ(back.colors[0].b, 0.3f);
  EXPECT_EQ(back.uv2[2].y, 3);
  EXPECT_EQ(back.indices, m.indices);

  // A triangle naming a vertex the mesh lacks is refused at save and at load.
  MeshData bad = m;
  bad.indices[4] = 9;
  EXPECT_FALSE(bad.save(dir + "/bad.mesh"));
  std::string bytes = files::read_text(dir + "/sq.mesh").value_or("");
  ASSERT_GT(bytes.size(), 20u);
  uint32_t nine = 9;
  std::string patched = bytes;
  patched.replace(patched.size() - 8, 4, reinterpret_cast<const char*>(&nine), 4);
  struct Case {
    std::string bytes, says;
  } cases[] = {{patched, "names a vertex"}, {bytes.substr(0, bytes.size() - 3), "size"},
               {"QVMESH02" + bytes.substr(8), "not a mesh"}, {"", "not a mesh"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(files::write_text_atomic(dir + "/damaged.mesh", c.bytes));
    error.clear();
    EXPECT_TRUE(MeshData::load(dir + "/damaged.mesh", &error).positions.empty());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  error.clear();
  MeshData::load(dir + "/missing.mesh", &error);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::test
