// The globe and the 3D sub-view rendered on the offscreen GL context: the
// target's picture, its compositing, the selected marker's place and look, and
// rendering only after a change.
#include <cmath>

#include "../render/gl_window.h"
#include "globe_fixture.h"

namespace qv::test {
namespace {

constexpr int W = 540, H = 960;

Gl& gl() { return open_gl(W, H); }

class Canvas : public CanvasItem {
 public:
  std::function<void(Canvas&)> paint;
  void draw() override { paint(*this); }
};

// Renders one canvas (canvas units are window pixels here) over `clear` and reads it back.
Image frame(std::function<void(Canvas&)> paint, Color clear = {0, 0, 0, 1}) {
  Canvas c;
  c.paint = std::move(paint);
  gl().renderer.render(c, W, H, clear);
  return gl().renderer.read_pixels(W, H);
}

// The selected head's enamel ("ffad19" lit) and a gold number ("ffda5a" ink).
bool selected_enamel(const Color& c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.45f; }
bool gold(const Color& c) { return c.r > 0.75f && c.g > 0.6f && c.b < 0.5f && c.r - c.b > 0.4f; }

// Pixels in a ring around a canvas point that pass `test`.
int count(const Image& img, Vec2 at, float r0, float r1, bool (*test)(const Color&)) {
  int n = 0;
  for (int y = int(at.y - r1); y <= int(at.y + r1); ++y)
    for (int x = int(at.x - r1); x <= int(at.x + r1); ++x) {
      float d = (Vec2(float(x), float(y)) - at).length();
      if (d >= r0 && d <= r1 && test(img.get_pixel(x, y))) ++n;
    }
  return n;
}

class GlobeRender : public GlobeTest {
 protected:
  void SetUp() override {
    if (!gl().ok) GTEST_SKIP() << "no GL context";
    GlobeTest::SetUp();
  }
  Image show() {
    return frame([&](Canvas& c) { globe->show_at(c); });
  }
  Vec2 pin(int j) const { return {globe->pins[size_t(j)].x, globe->pins[size_t(j)].y}; }
};

TEST_F(GlobeRender, TargetHoldsTheMoonOnATransparentBackground) {
  Image canvas = show();
  Image target = globe->view().read_pixels();
  ASSERT_EQ(target.width, MoonGlobe::PIXELS);
  if (const char* dump = std::getenv("QV_GLOBE_DUMP")) {
    canvas.save_png(std::string(dump) + "/canvas.png");
    target.save_png(std::string(dump) + "/target.png");
  }
  int c = MoonGlobe::PIXELS / 2;
  EXPECT_EQ(target.at(2, 2)[3], 0);
  EXPECT_EQ(target.at(c, MoonGlobe::PIXELS - 3)[3], 0);
  EXPECT_EQ(target.at(c, c + 200)[3], 255);

  // On the canvas: moon inside the silhouette, the background beyond it.
  Color inside = canvas.get_pixel(270, 453 + 150), beyond = canvas.get_pixel(270 + 222 + 12, 453);
  EXPECT_GT(inside.r + inside.g + inside.b, 0.6f);
  EXPECT_LT(beyond.r + beyond.g + beyond.b, 0.02f);
}

TEST_F(GlobeRender, SelectedMarkerIsOrangeWhereItsStationIs) {
  Image img = show();
  EXPECT_GT(count(img, pin(0), 19, 30, selected_enamel), 60);
  EXPECT_EQ(count(img, pin(1), 19, 30, selected_enamel), 0);
  globe->choose(1, true);
  img = show();
  EXPECT_NEAR(pin(1).x, 270, 0.01);
  EXPECT_GT(count(img, pin(1), 19, 30, selected_enamel), 60);
  EXPECT_EQ(count(img, pin(0), 19, 30, selected_enamel), 0);
}

TEST_F(GlobeRender, WonNumbersTurnGoldAtOnce) {
  show();
  EXPECT_FALSE(globe->view().render_pending());
  Image img = show();
  EXPECT_EQ(count(img, pin(2), 0, 14, gold), 0);
  globe->set_won(2, true);
  EXPECT_TRUE(globe->view().render_pending());
  img = show();
  EXPECT_GT(count(img, pin(2), 0, 14, gold), 12);
  // The selected and the boss station's numbers stay gold either way.
  EXPECT_GT(count(img, pin(0), 0, 14, gold), 12);
  globe->set_won(0, false);
  globe->set_won(2, false);
  globe->set_won(3, false);
  img = show();
  EXPECT_GT(count(img, pin(0), 0, 14, gold), 12);
  EXPECT_GT(count(img, pin(3), 0, 14, gold), 12);
  EXPECT_EQ(count(img, pin(2), 0, 14, gold), 0);
}

TEST_F(GlobeRender, RendersOnlyAfterAChange) {
  show();
  int first = globe->view().renders();
  show();
  globe->advance(1.0 / 60);  // already at its aim
  show();
  EXPECT_EQ(globe->view().renders(), first);
  globe->choose(1);
  globe->advance(1.0 / 60);
  globe->advance(1.0 / 60);
  show();
  EXPECT_EQ(globe->view().renders(), first + 1);
  globe->begin();
  globe->rotate_by({3, 0});  // inside the dead zone: nothing moves
  show();
  EXPECT_EQ(globe->view().renders(), first + 1);
}

}  // namespace
}  // namespace qv::test
