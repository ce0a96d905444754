// Renders the kit scenario headless and checks the picture where the sheet fixes colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/quorvane.h"
#include "kit_sheet.h"
#include "render_scenario.h"
#include "platform/app.h"
#include "platform/files.h"
#include "scenario.h"

namespace qv {
namespace {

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
