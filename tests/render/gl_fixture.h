// One hidden window and renderer shared by the rendered tests, and a canvas
// item that draws whatever the test gives it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gl_window.h"
#include "platform/canvas_item.h"

namespace qv::test {

constexpr int W = 256, H = 256;

inline Gl& gl() {
  static Gl& g = []() -> Gl& {
    Gl& s = open_gl(W, H);
    if (!s.ok) ADD_FAILURE() << "no GL context: " << s.window.error();
    return s;
  }();
  return g;
}

class Painter : public CanvasItem {
 public:
  std::function<void(Painter&)> paint;
  int draws = 0;
  void draw() override {
    ++draws;
    if (paint) paint(*this);
  }
  using CanvasItem::push;  // tests set command fields that have no drawing call
};

inline std::shared_ptr<Painter> painter(std::function<void(Painter&)> f) {
  auto p = std::make_shared<Painter>();
  p->paint = std::move(f);
  return p;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl().ok) GTEST_SKIP() << "no GL context";
  }
  // Renders the tree over a black background and reads the window back.
  Image frame(Node& root, Color clear = {0, 0, 0, 1}) {
    gl().renderer.render(root, W, H, clear);
    return gl().renderer.read_pixels(W, H);
  }
  Image frame(std::function<void(Painter&)> f, Color clear = {0, 0, 0, 1}) {
    auto p = painter(std::move(f));
    return frame(*p, clear);
  }
  const RenderStats& stats() { return gl().renderer.stats(); }
};

inline StyleBox panel(Color bg, float radius = 0, Color border = {0, 0, 0, 0}, float border_width = 0) {
  StyleBox b;
  b.bg = bg;
  b.radius = radius;
  b.border = border;
  b.border_width = border_width;
  return b;
}

// Pixel colour as 0..255 channels, to compare with a tolerance.
inline ::testing::AssertionResult pixel_is(const Image& img, int x, int y, int r, int g, int b, int tol = 3) {
  const uint8_t* p = img.at(x, y);
  if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", " << int(p[1])
                                       << ", " << int(p[2]) << "), want (" << r << ", " << g << ", " << b << ")";
}

}  // namespace qv::test
