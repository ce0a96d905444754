// A desktop window resized by the player: the canvas is fitted to the size the window
// has after the frame's events, centred, for the root, the overlay and the globe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/hud.h"
#include "frame/moonglobe.h"
#include "frame/quorvane.h"
#include "platform/app.h"
#include "platform/files.h"

namespace qv {
namespace {

float distance(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The pixel where a canvas point lands in a window of (w, h) pixels, the canvas fitted and centred.
Vec2 pixel_of(Vec2 p, int w, int h) {
  float f = std::min(w / 540.0f, h / 960.0f);
  return p * f + (Vec2{float(w), float(h)} - Vec2{540, 960} * f) / 2;
}

TEST(WindowResize, TheFitFollowsTheWindowAfterItsEvents) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  files::set_data_root(QV_DATA);
  // Never closed: closing would unload the GL driver before the leak checker reads what it keeps.
  static App& app = *new App;
  // The offscreen driver keeps the surface it made at the start, so the window opens as
  // large as the largest size tried and is then brought to the game's own size.
  ASSERT_TRUE(app.window().is_open() || app.open({"test", 1600, 1000, true, false})) << app.error();
  app.window().set_size(540, 960);
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  auto err = root->startup();
  ASSERT_FALSE(err) << *err;
  App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  hooks.resize = [&](int w, int h) { root->resize(w, h); };

  // Probes on the canvas: the title's GO button (overlay) and the globe's middle (3D sub-view).
  struct Probe {
    Screen state;
    Vec2 at;
  } probes[] = {{Screen::TITLE, Hud::GO.center() + Vec2{-150, 0}}, {Screen::MAP, MoonGlobe::CENTER}};
  Color seen[2];
  for (int i = 0; i < 2; ++i) {
    root->state = probes[i].state;
    app.step(*root, hooks, 1.0 / 60.0);
    Image img = app.capture();
    ASSERT_EQ(img.width, 540);
    seen[i] = img.get_pixel(int(probes[i].at.x), int(probes[i].at.y));
  }

  struct Size {
    int w, h;
  } sizes[] = {{1600, 900}, {1000, 1000}, {540, 960}};
  for (const Size& s : sizes) {
    app.window().set_size(s.w, s.h);
    for (int i = 0; i < 2; ++i) {
      root->state = probes[i].state;
      app.step(*root, hooks, 1.0 / 60.0);  // the first frame after the change already fits it
      Image img = app.capture();
      ASSERT_EQ(img.width, s.w);
      ASSERT_EQ(img.height, s.h);
      float f = std::min(s.w / 540.0f, s.h / 960.0f);
      EXPECT_FLOAT_EQ(root->scale.x, f) << s.w << "x" << s.h;
      EXPECT_FLOAT_EQ(root->position.x, (s.w - 540 * f) / 2) << s.w << "x" << s.h;
      EXPECT_FLOAT_EQ(root->position.y, (s.h - 960 * f) / 2) << s.w << "x" << s.h;
      Vec2 px = pixel_of(probes[i].at, s.w, s.h);
      Color got = img.get_pixel(int(px.x), int(px.y));
      EXPECT_LT(distance(got, seen[i]), 0.08f)
          << probes[i].state << " at " << s.w << "x" << s.h << ": " << got.r << "," << got.g << "," << got.b;
    }
  }
}

}  // namespace
}  // namespace qv
