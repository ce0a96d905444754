// Renders the kit scenario headless and checks the picture where the sheet fixes colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/quorvane.h"
#include "kit_sheet.h"
#include "platform/app.h"
#include "platform/files.h"
#include "scenario.h"

namespace qv {
namespace {

struct Rendered {
  Image image;
  std::string error;
};

Rendered render_scenario(const std::string& name, int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  files::set_data_root(QV_DATA);
  Rendered out;
  App app;
  if (!app.open({"test", w, h, true, false})) {
    out.error = app.error();
    return out;
  }
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  if (auto err = root->startup()) {
    out.error = *err;
    return out;
  }
  root->resize(w, h);
  scenarios().at(name).setup(*root);
  App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  for (int i = 0; i < 2; ++i) app.step(*root, hooks, 1.0 / 60.0);
  out.image = app.capture();
  return out;
}

float distance(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST(KitScenario, ProbesHoldTheirColours) {
  Rendered r = render_scenario("kit", 540, 960);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.image.width, 540);
  for (const auto& p : KitSheet::probes()) {
    Color got = r.image.get_pixel(int(p.at.x), int(p.at.y));
    EXPECT_LT(distance(got, p.c), 0.06f) << p.what << " at (" << p.at.x << ", " << p.at.y << ") is " << got.r << ","
                                         << got.g << "," << got.b;
  }
}

TEST(KitScenario, LetterboxedWindowKeepsTheCanvasCentred) {
  // 1000 x 1000 pixels: factor 1000/960, the canvas starts at x 218.75.
  Rendered r = render_scenario("kit", 1000, 1000);
  ASSERT_TRUE(r.error.empty()) << r.error;
  float f = 1000.0f / 960.0f;
  Vec2 disk = Vec2{60, 140} * f + Vec2{218.75f, 0};
  EXPECT_LT(distance(r.image.get_pixel(int(disk.x), int(disk.y)), Style::RED), 0.06f);
}

}  // namespace
}  // namespace qv
