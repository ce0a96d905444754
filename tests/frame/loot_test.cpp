/*
 * Feeds hand-made battle events to a started root and checks what reaches the loot counters, the
 * particles and the recorded draw lists. The fixture opens a night once; each test then swaps the
 * race's event queue and lets the root's effects handle it, so no model step adds kills of its
 * own. Daily and campaign share this one root, so a test that turns the daily on turns it off
 * again before its next campaign check.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/quorvane.h"
#include "root_fixture.h"
#include "platform/files.h"
#include "shift/overtime.h"

namespace qv {
namespace {


// A root on a live campaign night of station 1, its loot counters just opened.
class LootTest : public test::RootFixture {
 protected:
  void SetUp() override {
    // A failed ASSERT in the base set-up returns from that function alone, so without the check
    // below this one would go on with a root that never started.
    RootFixture::SetUp();
    if (HasFatalFailure()) return;
    root->start(0);
    root->state = Screen::LIVE;
    ASSERT_TRUE(root->race && root->race->extra);
  }

  void drain(std::vector<Event> events) {
    // Replaces whatever the night had queued, so the counts that follow come from these events
    // alone.
    root->race->events = std::move(events);
    root->effects();
  }
  static Event pop(Vec2f where, bool boss = false) { return Event{EventKind::POP, where, boss}; }
  size_t sparks() const {
    return size_t(std::count_if(root->feedback.begin(), root->feedback.end(),
                                [](const Particle& p) { return p.type == "spark"; }));
  }
  bool hud_drew(const std::string& s) {
    // The draw list is a recording, so it must be redrawn after a state change; the text has to
    // match in full.
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Text && c.text == s) return true;
    return false;
  }
  // Shapes in the colour of a drop's glow trail on the battlefield.
  size_t field_marks(Color c) {
    root->redraw();
    size_t n = 0;
    for (const DrawCmd& cmd : root->draw_list())
      n += (cmd.kind == DrawKind::Line || cmd.kind == DrawKind::Circle) && cmd.color.r == c.r && cmd.color.g == c.g &&
           cmd.color.b == c.b;
    return n;
  }

};

TEST_F(LootTest, KillsDropLootOutsideTheDailyAndTheBossDropsNothing) {
  const Salvage::Rules& rules = Salvage::rules();
  Salvage& loot = root->loot;
  EXPECT_EQ(loot.gold + loot.metal + loot.kills, 0);
  EXPECT_EQ(loot.level, root->town.lv);

  Vec2f where{0.3f, 0.4f};
  size_t before = sparks();
  drain({pop(where)});
  EXPECT_EQ(loot.kills, 1);
  ASSERT_EQ(loot.drops.size(), 1u);  // the first kill always drops gold
  EXPECT_FALSE(loot.drops[0].ore);
  EXPECT_EQ(loot.drops[0].start, root->project({where.x, where.y}));
  EXPECT_EQ(loot.gold, loot.drops[0].value);
  EXPECT_EQ(sparks(), before + 1);

  // The boss: nothing counted, and neither spark nor click.
  drain({pop({0.0f, 0.5f}, true)});
  EXPECT_EQ(loot.kills, 1);
  EXPECT_EQ(sparks(), before + 1);

  // The "pay" card's multiple reaches the drop.
  loot.reset(loot.level);
  // The reset makes the next kill a first kill again, which is sure to drop gold to multiply.
  root->race->extra->gold_multiple = 3;
  drain({pop(where)});
  ASSERT_EQ(loot.drops.size(), 1u);
  EXPECT_EQ(loot.gold % 3, 0);
  EXPECT_GE(loot.gold, 3 * rules.gold_value);
  EXPECT_TRUE(loot.drops[0].bonus);

  // The daily's kills drop nothing.
  loot.reset(loot.level);
  root->daily.active = true;
  drain({pop(where)});
  root->daily.active = false;
  EXPECT_EQ(loot.kills, 0);
  EXPECT_TRUE(loot.drops.empty());
}

TEST_F(LootTest, TheTrucksAlloyJoinsTheShiftsMetal) {
  root->loot.metal = 2;
  drain({Event{EventKind::TRUCK_DONE, {0.6f, 0.13f}, int64_t(3)}});
  EXPECT_EQ(root->loot.metal, 5);
}

TEST_F(LootTest, ALostNightStillBringsHalfItsLootHome) {
  root->loot.gold = 21;
  root->loot.metal = 5;
  root->race->result = "breach";
  root->frame_tick(1.0 / 60.0);
  ASSERT_EQ(root->state, Screen::END);
  // Odd amounts show the cast cutting the fraction: at a share of 0.5, 21 gold gives 10 and 5
  // metal gives 2.
  double loss = jnum(root->town.rules, "loss", 0.5);
  EXPECT_EQ(root->town.receipt, std::make_pair(int64_t(21 * loss), int64_t(5 * loss)));
}

TEST_F(LootTest, DropsFlyOnTheFieldAndTheCountersShowOutsideTheDaily) {
  const Color gold = Color::hex("ffda4f");
  // Counted before the kill, since other shapes may share the gold.
  size_t bare = field_marks(gold);
  drain({pop({-0.4f, 0.3f})});
  ASSERT_EQ(root->loot.drops.size(), 1u);  // the first kill always drops
  root->loot.drops[0].age = Salvage::rules().pop_time * 0.5;
  EXPECT_GT(field_marks(gold), bare);

  root->loot.gold = 4321;
  root->loot.metal = 765;
  EXPECT_TRUE(hud_drew("4321"));
  EXPECT_TRUE(hud_drew("765"));
  EXPECT_FALSE(hud_drew("+7"));
  // An arrival flashes its counter with the sum of this pop-up.
  root->loot.pulse[1] = 0.1;
  root->loot.added[1] = 7;
  EXPECT_TRUE(hud_drew("+7"));

  // The counters stay up before the night starts, but neither a pause nor the daily shows them.
  root->state = Screen::READY;
  EXPECT_TRUE(hud_drew("4321"));
  root->state = Screen::PAUSE;
  EXPECT_FALSE(hud_drew("4321"));
  root->state = Screen::LIVE;
  root->daily.active = true;
  EXPECT_FALSE(hud_drew("4321"));
  root->daily.active = false;
}

}  // namespace
}  // namespace qv
