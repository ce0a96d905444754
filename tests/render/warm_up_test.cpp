// Start-up work done while the GL context is elsewhere: the draw lists made ahead of the
// frame, and the driver's warm-up on another thread that holds the context meanwhile.
#include <epoxy/gl.h>

#include <thread>

#include "gl_fixture.h"
#include "platform/font.h"

namespace qv::test {
namespace {

// A mipmapped picture whose sides are not powers of two, in bands of colour, so that a
// draw at a third of its size reads its smaller levels.
TextureRef bands() {
  Image img(90, 60);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.set_pixel(x, y, Color{x % 6 < 3 ? 1.0f : 0.2f, y % 4 < 2 ? 0.8f : 0.1f, 0.5f});
  return Texture::from_image(img, true);
}

struct Scene {
  Node root;
  std::shared_ptr<Painter> back, front, hidden;
  TextureRef picture = bands();
  FontRef font = Font::load("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0);
  Scene() {
    back = painter([this](Painter& p) {
      p.draw_style_box(panel({0.1f, 0.2f, 0.3f}), {0, 0, 256, 256});
      p.draw_texture_rect(picture, {10, 10, 30, 20});
    });
    front = painter([this](Painter& p) {
      p.draw_style_box(panel({0.9f, 0.5f, 0.1f, 0.7f}), {40, 120, 100, 40});
      if (font) p.draw_string(font, {50, 150}, "Night shift 夜", 24, {1, 1, 1});
    });
    hidden = painter([](Painter& p) { p.draw_style_box(panel({1, 0, 0}), {0, 0, 256, 256}); });
    front->z = 2;  // drawn over the back although added first: record() keeps drawing order
    hidden->visible = false;
    root.add_child(front);
    root.add_child(back);
    root.add_child(hidden);
  }
  void queue_redraw() {
    for (auto* p : {back.get(), front.get(), hidden.get()}) p->queue_redraw();
  }
};

TEST_F(RenderTest, DrawListsMadeAheadWithoutTheContextDrawAsTheFrameWouldMakeThem) {
  Scene s;
  Image in_frame = frame(s.root);
  ASSERT_EQ(s.back->draws, 1);
  ASSERT_EQ(s.front->draws, 1);

  s.queue_redraw();
  gl().window.release_current();  // as while the warm-up holds it on another thread
  gl().renderer.record(s.root);
  ASSERT_TRUE(gl().window.make_current());
  EXPECT_EQ(s.back->draws, 2);
  EXPECT_EQ(s.front->draws, 2);
  EXPECT_EQ(s.hidden->draws, 0);
  Image ahead = frame(s.root);
  EXPECT_EQ(s.back->draws, 2) << "the frame drew a list made ahead again";
  EXPECT_EQ(s.front->draws, 2);
  ASSERT_EQ(ahead.rgba.size(), in_frame.rgba.size());
  EXPECT_TRUE(ahead.rgba == in_frame.rgba) << "lists made ahead draw other pixels";
}

TEST_F(RenderTest, TheDriverWarmsUpOnAnotherThreadAndLeavesTheContextAsItFoundIt) {
  Scene s;
  Image before = frame(s.root);
  GLuint mine = 0;
  glGenTextures(1, &mine);
  glBindTexture(GL_TEXTURE_2D, mine);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  gl().window.release_current();
  bool warmed = false;
  std::thread([&] {
    if (!gl().window.make_current()) return;
    Renderer::warm_up_driver();
    GLint bound = 0, unpack = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(GLuint(bound), mine);
    EXPECT_EQ(unpack, 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    gl().window.release_current();
    warmed = true;
  }).join();
  ASSERT_TRUE(gl().window.make_current());
  EXPECT_TRUE(warmed) << "the context could not be made current on another thread";
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &mine);

  // A new picture of the same kind, made and drawn after the warm-up, looks the same.
  s.picture = bands();
  s.queue_redraw();
  Image after = frame(s.root);
  EXPECT_TRUE(after.rgba == before.rgba) << "the frame after the warm-up draws other pixels";
}

}  // namespace
}  // namespace qv::test
