// The retained picture: still leading commands are drawn once into a picture that
// later frames copy, and the frames must look exactly as if drawn in full.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gl_fixture.h"

namespace qv::test {
namespace {

TextureRef stripes() {
  Image img(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.set_pixel(x, y, Color(x / 7.0f, y / 7.0f, 0.5f, 1));
  return Texture::from_image(img, true);
}

// A still backdrop (a picture, a veil, a soft disc: more than two windows of fill)
// under a large disc that moves every frame.
struct Scene {
  TextureRef sky = stripes();
  Color veil{0.1f, 0.2f, 0.6f, 0.5f};
  std::shared_ptr<Painter> root = painter(nullptr);
  std::shared_ptr<Painter> back = painter([this](Painter& p) {
    p.draw_texture_rect(sky, {0, 0, float(W), float(H)});
    p.draw_style_box(panel(veil), {0, 0, float(W), float(H)});
    p.draw_circle({128, 128}, 90, Color(1, 0.8f, 0.3f, 0.4f));
  });
  std::shared_ptr<Painter> mover = painter([this](Painter& p) {
    p.draw_circle({60.0f + 7.3f * float(step), 90}, 70, Color(0.9f, 0.1f, 0.2f, 0.7f));
  });
  int step = 0;
  Scene() {
    root->add_child(back);
    root->add_child(mover);
  }
  void next() {
    ++step;
    mover->queue_redraw();
  }
};

bool same_pixels(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

class RetainedTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (gl().ok) gl().renderer.set_retain(true);  // afresh: no waiting left from another test
  }
  void TearDown() override {
    if (gl().ok) gl().renderer.set_retain(true);
  }
  // The frames of `steps` steps of the scene, drawn in full.
  std::vector<Image> direct(int steps, const std::function<void(Scene&, int)>& change = {}) {
    gl().renderer.set_retain(false);
    Scene s;
    std::vector<Image> out;
    for (int i = 0; i < steps; ++i, s.next()) {
      if (change) change(s, i);
      out.push_back(frame(*s.root));
    }
    gl().renderer.set_retain(true);
    return out;
  }
};

TEST_F(RetainedTest, StillLeadingCommandsComeFromThePictureWithTheSamePixels) {
  std::vector<Image> want = direct(8);
  Scene s;
  for (int i = 0; i < 8; ++i, s.next()) {
    Image got = frame(*s.root);
    EXPECT_TRUE(same_pixels(got, want[size_t(i)])) << "frame " << i;
    // Three frames alike make the picture; the frames after copy it instead of
    // building the backdrop's three commands again.
    EXPECT_EQ(stats().retained_built, i == 2) << "frame " << i;
    EXPECT_EQ(stats().retained, i >= 3 ? 3 : 0) << "frame " << i;
    EXPECT_EQ(stats().commands, 4);
  }
  EXPECT_EQ(gl().renderer.retained_bytes(), int64_t(W) * H * 4);
}

// Each change to what the picture holds is seen on the very next frame (drawn in
// full, with the same pixels as without the picture), and a picture of the new
// backdrop is made once that has stayed the same again: as the first picture lasted
// only a few frames, the next one waits twice as long.
TEST_F(RetainedTest, ThePictureIsMadeAgainWhenWhatItHoldsChanges) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"a colour", [](Scene& s) { s.veil = {0.5f, 0.1f, 0.1f, 0.5f}; s.back->queue_redraw(); }},
      {"a command", [](Scene& s) {
         s.back->paint = [](Painter& p) { p.draw_style_box(panel(Color(0.2f, 0.7f, 0.2f)), {0, 0, float(W), float(H)});
                                          p.draw_style_box(panel(Color(0, 0, 0, 0.5f)), {0, 0, float(W), float(H)}); };
         s.back->queue_redraw();
       }},
      {"the pixels of its texture", [](Scene& s) { s.sky->edit_image().set_pixel(3, 3, Color(1, 1, 1)); }},
      {"the item's place", [](Scene& s) { s.back->position = {5, 3}; }},
      {"the tint", [](Scene& s) { s.root->modulate = {1, 0.5f, 0.5f}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto change = [&](Scene& s, int i) {
      if (i == 5) c.change(s);
    };
    std::vector<Image> want = direct(14, change);
    Scene s;
    for (int i = 0; i < 14; ++i, s.next()) {
      change(s, i);
      Image got = frame(*s.root);
      EXPECT_TRUE(same_pixels(got, want[size_t(i)])) << "frame " << i;
      EXPECT_EQ(stats().retained_built, i == 2 || i == 9) << "frame " << i;
      EXPECT_EQ(stats().retained > 0, (i >= 3 && i <= 4) || i >= 10) << "frame " << i;
    }
  }
}

TEST_F(RetainedTest, WhatChangesEveryFrameOrCoversLittleIsNeverKept) {
  // A backdrop that changes on every frame.
  Scene s;
  s.back->paint = [&](Painter& p) {
    p.draw_style_box(panel(Color(0.1f, 0.1f, 0.004f * float(s.step))), {0, 0, float(W), float(H)});
    p.draw_style_box(panel(Color(0, 0, 0, 0.5f)), {0, 0, float(W), float(H)});
  };
  for (int i = 0; i < 6; ++i, s.next()) {
    s.back->queue_redraw();
    frame(*s.root);
    EXPECT_FALSE(stats().retained_built);
    EXPECT_EQ(stats().retained, 0);
  }
  // A still backdrop of less than a window and a half of fill is cheaper drawn than copied.
  Scene small;
  small.back->paint = [](Painter& p) { p.draw_style_box(panel(Color(0.3f, 0.3f, 0.3f)), {0, 0, float(W), float(H)}); };
  for (int i = 0; i < 6; ++i, small.next()) {
    frame(*small.root);
    EXPECT_FALSE(stats().retained_built);
  }
  EXPECT_EQ(gl().renderer.retained_bytes(), 0);
}

// Small changes among the picture's commands (stars that twinkle under the veil)
// keep the picture: it is drawn again from the clear inside a few rectangles
// around them, each with only the commands that reach it, and every frame has the
// pixels of a frame drawn in full. A second picture among them (one badge over a
// star, one far from any) makes the patches draw two calls each.
TEST_F(RetainedTest, SmallChangesUnderStillLayersArePatchedIn) {
  Image dots(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) dots.set_pixel(x, y, (x + y) % 2 ? Color(1, 0.3f, 0.1f, 1) : Color(0.2f, 1, 0.4f, 0.6f));
  TextureRef badge = Texture::from_image(dots, false);
  auto starry = [badge](Scene& s, int) {
    s.back->paint = [&s, badge](Painter& p) {
      p.draw_texture_rect(s.sky, {0, 0, float(W), float(H)});
      for (int k = 0; k < 6; ++k)
        p.draw_circle({20.0f + 37 * k, 30.0f + 29 * (k % 3)}, 2.5f,
                      Color(0.9f, 0.95f, 1, 0.2f + 0.06f * float(s.step) + 0.02f * float(k)));
      p.draw_texture_rect(badge, {52, 53, 9, 9}, Color(1, 1, 1, 0.8f));
      p.draw_texture_rect(badge, {180, 200, 24, 24});
      p.draw_style_box(panel(s.veil), {0, 0, float(W), float(H)});
      p.draw_circle({128, 128}, 90, Color(1, 0.8f, 0.3f, 0.4f));
    };
    s.back->queue_redraw();
  };
  std::vector<Image> want = direct(8, starry);
  Scene s;
  for (int i = 0; i < 8; ++i, s.next()) {
    starry(s, i);
    Image got = frame(*s.root);
    EXPECT_TRUE(same_pixels(got, want[size_t(i)])) << "frame " << i;
    EXPECT_EQ(stats().retained_built, i == 2) << "frame " << i;
    EXPECT_EQ(stats().retained, i >= 3 ? 11 : 0) << "frame " << i;
    if (i >= 3) {
      EXPECT_GE(stats().repaired, 1) << "frame " << i;
      EXPECT_LE(stats().repaired, 6) << "frame " << i;
    }
  }
  // A change too large to patch (the veil's colour) makes the picture again.
  s.veil = {0.4f, 0.1f, 0.1f, 0.5f};
  s.back->queue_redraw();
  frame(*s.root);
  EXPECT_EQ(stats().retained, 0);
}

TEST_F(RetainedTest, APictureNoFrameUsesIsLetGo) {
  Scene s;
  for (int i = 0; i < 5; ++i, s.next()) frame(*s.root);
  ASSERT_GT(stats().retained, 0);
  // Another screen, of another size: the picture goes at once.
  auto other = painter([](Painter& p) { p.draw_circle({30, 30}, 10, Color(1, 1, 1)); });
  gl().renderer.render(*other, W / 2, H / 2);
  EXPECT_EQ(stats().retained, 0);
  EXPECT_EQ(gl().renderer.retained_bytes(), 0);
}

}  // namespace
}  // namespace qv::test
