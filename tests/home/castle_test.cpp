#include <gtest/gtest.h>

#include "fake_home.h"
#include "home/castle.h"

namespace qv {
namespace {

struct Home : ::testing::Test {
  FakeHome h;
  Album album;
  Castle castle;
  void SetUp() override {
    album.configure(shipped("album.json"));
    castle.album = &album;
    ASSERT_EQ(h.town.steps.size(), 6u);
    ASSERT_EQ(h.town.require.size(), 4u);
  }
  void open() {
    h.settle();
    castle.open(h);
  }
  void run(double secs) {
    for (double t = 0; t < secs; t += 1.0 / 60) castle.tick(h, 1.0 / 60);
  }
  std::string rescue_text(int64_t id) { return "第 " + std::to_string(100 + Castle::site(h, id)).substr(1) + " 站接回"; }
};

// Building at each level with exact and short stocks.
TEST_F(Home, EachStepBuildsOnExactStockAndNotOneShort) {
  open();
  for (size_t step = 0; step < h.town.steps.size(); ++step) {
    const Town::Step& s = h.town.steps[step];
    for (bool short_gold : {true, false}) {
      if ((short_gold ? s.gold : s.metal) == 0) continue;
      h.town.gold = s.gold - (short_gold ? 1 : 0);
      h.town.metal = s.metal - (short_gold ? 0 : 1);
      castle.built_at = -10;
      castle.tap(h, Castle::BUILD.center());
      EXPECT_EQ(h.town.lv, int64_t(step)) << step;
      EXPECT_EQ(h.cues.back(), "metal_click");
      EXPECT_EQ(castle.line, castle.shortage(h) + "，夜战会自动回收！");
      EXPECT_EQ(castle.shortage(h), short_gold ? "还差 1 金币" : "还差 1 合金");
    }
    h.town.gold = s.gold;
    h.town.metal = s.metal;
    castle.built_at = -10;
    castle.tap(h, Castle::BUILD.center());
    EXPECT_EQ(h.town.lv, int64_t(step) + 1);
    EXPECT_EQ(h.town.gold, 0);
    EXPECT_EQ(h.town.metal, 0);
    EXPECT_EQ(h.cues.back(), "build");
  }
  EXPECT_EQ(castle.shortage(h), "");
  castle.built_at = -10;
  castle.tap(h, Castle::BUILD.center());
  EXPECT_EQ(h.calls.back(), "base");  // a complete town leads to the base
}

TEST_F(Home, ABuildGreetsANewResidentAndChimesLater) {
  h.rescued = {0};
  open();
  h.town.gold = 10000;
  h.town.metal = 10000;
  castle.tap(h, Castle::BUILD.center());
  EXPECT_EQ(castle.hero, 0);
  EXPECT_EQ(castle.picked, 0);
  EXPECT_EQ(castle.line, "欢迎阿栗入住" + h.town.steps[0].name + "！");
  EXPECT_EQ(castle.street.who, 0);
  EXPECT_EQ(castle.street.spoken, CastleStreet::greeting(0));
  // A second tap within the gap does nothing, sound included.
  size_t cues = h.cues.size();
  castle.tap(h, Castle::BUILD.center());
  EXPECT_EQ(h.town.lv, 1);
  EXPECT_EQ(h.cues.size(), cues);
  run(0.5);
  EXPECT_EQ(h.cues.back(), "build");
  run(0.1);
  EXPECT_EQ(h.cues.back(), "star_3");
  // The next step houses nobody: its own effect and the plain chime.
  run(1);
  castle.tap(h, Castle::BUILD.center());
  EXPECT_EQ(castle.hero, -1);
  EXPECT_EQ(castle.line, h.town.steps[1].name + "建好了！" + castle.effect(h, 1));
  run(0.6);
  EXPECT_EQ(h.cues.back(), "glimmer");
}

TEST_F(Home, TapsAreTestedInOrder) {
  h.rescued = {0, 1};
  h.town.lv = 4;
  open();
  castle.tap(h, Castle::MAP.center());
  castle.tap(h, Castle::BASE.center());
  castle.tap(h, Castle::GO.center());
  EXPECT_EQ(h.calls, (std::vector<std::string>{"map", "base", "leave"}));
  // The lounge's button opens the lounge, which then takes every press.
  castle.tap(h, Album::ENTRY.center());
  EXPECT_TRUE(album.active());
  castle.tap(h, Castle::MAP.center());
  EXPECT_EQ(h.calls.size(), 3u);
  castle.tap(h, Album::BACK.center());
  EXPECT_FALSE(album.active());
  // A street figure starts its skit; below the town line it counts as the roster.
  Vec2 mech = castle.street.mechanic - Vec2{0, 48};
  castle.tap(h, mech);
  EXPECT_EQ(album.play_id, Album::MECHANIC);
  // A resident's window from level 4.
  castle.tap(h, CastleWorld::window_at(1));
  EXPECT_EQ(album.play_id, 1);
  EXPECT_EQ(castle.line, h.town.room(1)->name + "  ·  " + h.town.room(1)->benefit);
  // Crew 3 is still to be rescued: the roster tells where.
  castle.tap(h, {30 + 120 * 3 + 60, 600});
  EXPECT_EQ(castle.picked, 3);
  EXPECT_EQ(castle.line, rescue_text(3) + "团团，住进" + h.town.room(3)->name + "。");
  // The town area names the nearest built step.
  castle.tap(h, Castle::POS[2] + Vec2{3, 3});
  EXPECT_EQ(castle.line.substr(0, h.town.steps[2].name.size()), h.town.steps[2].name);
  EXPECT_EQ(h.cues.back(), "glimmer");
}

TEST_F(Home, WindowsAnswerFromLevelFourAndTheTownAtLevelZero) {
  h.rescued = {0};
  h.town.lv = 3;
  open();
  castle.tap(h, CastleWorld::window_at(0));
  EXPECT_NE(album.play_id, 0);
  h.town.lv = 0;
  h.settle();
  castle.tap(h, {270, 300});
  EXPECT_EQ(castle.line, "机修间的灯亮了，阿栗就能回家啦。");
  // A rescued member without a room.
  castle.tap(h, {90, 600});
  EXPECT_EQ(castle.line, "阿栗暂住救援船，建好" + h.town.room(0)->name + "就搬来！");
}

TEST_F(Home, EffectNamesTheRescueStationUntilRescued) {
  open();
  const Town::Step& s = h.town.steps[2];
  ASSERT_GE(s.who, 0);
  std::string e = castle.effect(h, 2);
  EXPECT_EQ(e.substr(0, rescue_text(s.who).size()), rescue_text(s.who));
  h.rescued = {s.who};
  EXPECT_EQ(castle.effect(h, 2), s.benefit);
  EXPECT_EQ(castle.effect(h, 99), "");
  EXPECT_EQ(castle.effect(h, -1), "");
}

TEST_F(Home, MessagesFadeAndTheStreetWaitsForTheLounge) {
  h.report = "带回 5 金币 · 1 合金";
  open();
  EXPECT_EQ(castle.line, h.report);
  double street_clock = castle.street.t;
  castle.tap(h, Album::ENTRY.center());
  run(4);
  EXPECT_DOUBLE_EQ(castle.street.t, street_clock);
  EXPECT_GT(castle.say_time, 0);
  album.back(h);
  run(3.1);
  EXPECT_DOUBLE_EQ(castle.say_time, 0);
  EXPECT_EQ(castle.picked, -1);
  castle.msg("");
  EXPECT_DOUBLE_EQ(castle.say_time, 0);
}

// Crew ids outside 0..3 and a town without housing steps never read out of bounds.
TEST_F(Home, BadIdsAndShortTownsAreHarmless) {
  EXPECT_EQ(Castle::site(h, -1), 0);
  EXPECT_EQ(Castle::site(h, 4), 0);
  EXPECT_EQ(CastleWorld::window_at(7).x, -1000);
  json t = shipped("town.json");
  t["steps"] = json::array({t["steps"][0]});
  h.town = Town(t);
  h.rescued = {0, 1, 2, 3, 9};
  h.members = {0, 1, 2, 3, 9};
  castle.open(h);
  castle.tap(h, {450, 600});
  castle.tap(h, CastleWorld::window_at(3));
  castle.tap(h, {270, 300});
  run(1);
  EXPECT_EQ(castle.effect(h, 0), h.town.steps[0].benefit);
}

}  // namespace
}  // namespace qv
