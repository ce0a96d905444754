// The loot counters' rules and painter run against a fake host, without the root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/style.h"
#include "platform/json_util.h"
#include "view/loot_view.h"

namespace qv {
namespace {

struct FakeLootHost : LootHost {
  int64_t level = 0;
  std::vector<std::string> cues;
  int64_t town_level() const override { return level; }
  void loot_cue(const std::string& key, double, double) override { cues.push_back(key); }
};

json salvage_file() { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/salvage.json"); }

TEST(LootHost, ANightOpensAtTheHostsTownLevelAndCuesEachArrival) {
  ASSERT_EQ(Salvage::use_config(salvage_file()), "");
  FakeLootHost host;
  host.level = 4;
  Salvage loot;
  loot.gold = 9;
  LootLink::open(loot, host);
  EXPECT_EQ(loot.level, 4);
  EXPECT_EQ(loot.gold, 0);

  loot.on_kill({0.2f, 0.5f}, {300, 400}, false);  // the first kill of a bundle drops gold
  ASSERT_EQ(loot.drops.size(), 1u);
  const Salvage::Rules& r = Salvage::rules();
  LootLink::tick(loot, host, r.pop_time);
  EXPECT_TRUE(host.cues.empty());  // still in flight
  LootLink::tick(loot, host, r.flight_time);
  EXPECT_EQ(host.cues, std::vector<std::string>{"glimmer"});
  EXPECT_TRUE(loot.drops.empty());
  EXPECT_GT(loot.pulse[0], 0);
}

// The painter only reads: drawing the counters and a drop leaves the loot as it was.
TEST(LootHost, ThePainterDrawsWithoutChangingTheLoot) {
  ASSERT_EQ(Salvage::use_config(salvage_file()), "");
  Salvage loot;
  loot.on_kill({-0.3f, 0.4f}, {200, 500}, false);
  loot.advance(0.1);
  Style canvas;
  LootView::draw_field(canvas, loot);
  size_t field = canvas.draw_list().size();
  LootView::draw(canvas, loot);
  EXPECT_GT(field, 0u);
  EXPECT_GT(canvas.draw_list().size(), field);
  EXPECT_EQ(loot.drops.size(), 1u);
  EXPECT_EQ(loot.gold, Salvage::rules().gold_value);
}

}  // namespace
}  // namespace qv
