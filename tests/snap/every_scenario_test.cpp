// Every snapshot scenario renders: the sanitizer build runs this too, so each
// screen's set-up and drawing is checked for memory and undefined-behaviour
// faults, not only the ones with a test of their own.
#include <gtest/gtest.h>

#include <set>

#include "render_scenario.h"

namespace qv {
namespace {

class EveryScenario : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScenario, RendersAPicture) {
  const Scenario& s = scenarios().at(GetParam());
  Rendered r = render_scenario(GetParam(), 540, 960, std::max(1, s.frames));
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.image.width, 540);
  ASSERT_EQ(r.image.height, 960);
  // A screen that drew nothing would be one flat colour.
  std::set<uint32_t> colours;
  for (int y = 0; y < 960 && colours.size() < 16; y += 24)
    for (int x = 0; x < 540; x += 24) {
      Color c = r.image.get_pixel(x, y);
      colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
    }
  EXPECT_GE(colours.size(), 16u) << GetParam() << " looks empty";
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& [name, s] : scenarios()) out.push_back(name);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Snap, EveryScenario, ::testing::ValuesIn(names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace qv
