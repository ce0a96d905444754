// Every snapshot scenario renders: the sanitizer build runs this too, so each
// screen's set-up and drawing is checked for memory and undefined-behaviour
// faults, not only the ones with a test of their own; and each is played once in English
// to catch texts left without a translation.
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

// Every text a screen draws in English: the root's, the overlay's and every other
// canvas below the root (the market's, the rigs' captions).
void texts_of(const Node& n, std::vector<std::string>& out) {
  if (const auto* c = dynamic_cast<const CanvasItem*>(&n))
    for (const DrawCmd& d : c->draw_list())
      if (d.kind == DrawKind::Text) out.emplace_back(std::string(d.text));
  for (const auto& child : n.children()) texts_of(*child, out);
}

// A screen played in English shows no Chinese, except what stands as it is in every
// language: players' names from the board, the daily's one-glyph station code, and the
// language picker's own names. The kit sheet shows all three languages on purpose.
TEST_P(EveryScenario, DrawsNoChineseInEnglish) {
  if (GetParam() == "kit") GTEST_SKIP() << "the kit sheet shows every language";
  const Scenario& s = scenarios().at(GetParam());
  std::vector<std::string> drawn;
  Rendered r = render_scenario(GetParam(), 540, 960, std::max(1, s.frames), "en",
                               [&](const Quorvane& root) { texts_of(root, drawn); });
  ASSERT_TRUE(r.error.empty()) << r.error;
  const std::set<std::string> as_they_stand = {"测", "中文", "日本語"};
  for (const std::string& t : drawn) {
    bool chinese = t.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9") != std::string::npos;
    if (chinese && !as_they_stand.count(t) && t.find("月兔-") == std::string::npos)
      ADD_FAILURE() << GetParam() << " draws \"" << t << "\" in English";
  }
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
