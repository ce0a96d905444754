/*
 * Runs the base screen against the fake host: its two config checks, the support boxes, the desks,
 * the timed exchange between speakers, and the exits. Configure comes first, then open, then taps
 * and ticks. A tap sets the lines and who speaks them, while ticks move the exchange from the
 * first speaker to the reply and on to silence. Results show in the screen's own fields and in the
 * host's call log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fake_home.h"
#include "home/habitat.h"

namespace qv {
namespace {

struct Base : ::testing::Test {
  FakeHome h;
  Habitat base;
  void SetUp() override {
    json hab = shipped("habitat.json"), help = shipped("shift_help.json");
    ASSERT_EQ(Habitat::check_config(hab), "");
    ASSERT_EQ(Habitat::check_help(help), "");
    base.configure(hab, help);
    // The fake host starts on the castle screen, so the state is switched to the one under test.
    h.state = Screen::BASE;
  }
  void open() {
    // Settling first means that rescued crew whose rooms stand are already residents when the
    // screen opens.
    h.settle();
    base.open(h);
  }
};

TEST_F(Base, ConfigFaultsAreOneLine) {
  struct Case {
    std::function<void(json&)> spoil;
    std::string line;
  } cases[] = {
      {[](json& b) { b["support"].erase(2); }, "config/habitat.json: support"},
      {[](json& b) { b["stations"][1]["light"] = "orange"; }, "config/habitat.json: stations[1].light"},
      {[](json& b) { b["sparks"] = json::array(); }, "config/habitat.json: sparks"},
      {[](json& b) { b["bots"][0] = json::array({b["bots"][0][0]}); }, "config/habitat.json: bots[0]"},
      {[](json& b) { b["talk_after"] = 0; }, "config/habitat.json: talk_after"},
      {[](json& b) { b["talk_until"] = 1; }, "config/habitat.json: talk_until must not be below talk_after"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults apart.
    json b = shipped("habitat.json");
    c.spoil(b);
    std::string got = Habitat::check_config(b);
    EXPECT_EQ(got.substr(0, c.line.size()), c.line) << got;
  }
  json help = shipped("shift_help.json");
  // The help rows live in a second file with its own check, and the message must name that file.
  help["assist"][3].erase("intro");
  std::string line = "config/shift_help.json: assist[3].intro";
  EXPECT_EQ(Habitat::check_help(help).substr(0, line.size()), line);
}

// Unchecked data (empty joke lists, missing desks) never crashes the screen.
TEST_F(Base, EmptyListsAreHarmless) {
  // Replaces the shipped rules from SetUp with empty ones, without passing them through the
  // checks.
  base.configure(json::object(), json::object());
  h.members = {0, 1, 2, 3};
  base.open(h);
  // Covers desks, the named figures, and ids on both sides of the valid range.
  for (int id : {0, 1, 2, Habitat::FIRE, Habitat::ENGINEER, Habitat::DRONE, Habitat::SUPPLY, -4, 99})
    base.interact(h, id);
  // Ten seconds of frames, so the timers run on as well as the taps.
  for (int i = 0; i < 600; ++i) base.tick(h, 1.0 / 60);
  base.tap(h, Habitat::support_box(2).center(), 0);
}

TEST_F(Base, ALockedSupportBoxNeverChangesTheSupport) {
  open();
  // Nobody lives in town yet, so box 1 only makes the drone explain the condition; the support and
  // the call log stay untouched.
  base.tap(h, Habitat::support_box(1).center(), 0);
  EXPECT_EQ(h.support, 0);
  EXPECT_TRUE(h.calls.empty());
  EXPECT_EQ(base.first_id, Habitat::DRONE);
  EXPECT_EQ(base.second.substr(0, std::string("入住后，").size()), "入住后，");
  base.tap(h, Habitat::support_box(0).center(), 0);
  EXPECT_EQ(h.calls, std::vector<std::string>{"support 0"});
  EXPECT_EQ(base.parcel_to, 0);
  EXPECT_DOUBLE_EQ(base.parcel_time, 0);
  // Once crew 0 lives in town the second box opens; picking again repeats.
  h.rescued = {0};
  h.town.lv = 1;
  h.settle();
  base.tap(h, Habitat::support_box(1).center(), 0);
  base.tap(h, Habitat::support_box(1).center(), 0);
  // One pick of box 0 and two of box 1: choosing the support already in use is passed on again.
  EXPECT_EQ(h.calls.size(), 3u);
  EXPECT_EQ(h.support, 1);
  EXPECT_EQ(base.first, base.specs.support[1].line[0].get<std::string>());
  EXPECT_EQ(base.reply_id, -1);
}

TEST_F(Base, AResidentWalksThroughThreeLines) {
  h.rescued = {0, 1};
  h.town.lv = 3;
  open();
  Vec2 desk = Habitat::desk_area(1).center();
  base.tap(h, desk, 0);
  std::string intro = base.first;
  // The number has been filled in, so no placeholder may reach the player; the next check looks
  // for the overtime value itself.
  EXPECT_EQ(intro.find("%d"), std::string::npos);
  EXPECT_NE(intro.find(std::to_string(base.help.overtime)), std::string::npos);
  base.tap(h, desk, 0);
  EXPECT_EQ(base.first, base.specs.stations[1].action[0].get<std::string>());
  base.tap(h, desk, 0);
  EXPECT_EQ(base.first, base.specs.stations[1].benefit[0].get<std::string>());
  EXPECT_EQ(base.reply_id, Habitat::DRONE);
  // The fourth tap wraps round to the introduction.
  base.tap(h, desk, 0);
  EXPECT_EQ(base.first, intro);
}

TEST_F(Base, TheExchangeFallsBackToTheSupplyLine) {
  open();
  EXPECT_EQ(base.speaker(), Habitat::DRONE);
  base.tick(h, base.specs.talk_after + 0.01);
  EXPECT_EQ(base.speaker(), Habitat::ENGINEER);
  EXPECT_EQ(base.shown(h), base.second);
  // The first tick ended 0.01 past talk_after, so adding the gap between the two limits ends 0.01
  // past talk_until, just after the reply is over.
  base.tick(h, base.specs.talk_until - base.specs.talk_after);
  EXPECT_EQ(base.speaker(), -1);
  EXPECT_EQ(base.shown(h), "胜利可回收万能件，带去工坊用");
  EXPECT_EQ(Habitat::tag(h, -1), "补给");
}

TEST_F(Base, TheDronesJokeIsAnsweredWithAHardBlow) {
  open();
  base.tap(h, {400, 200}, 0);  // the drone's side of the window
  EXPECT_EQ(base.first_id, Habitat::DRONE);
  EXPECT_EQ(base.reply_id, Habitat::ENGINEER);
  // A swing already under way must be restarted by the answer, which is why the time is back under
  // 0.1 after the tick.
  base.work_time = 2;
  base.tick(h, base.specs.talk_after + 0.01);
  EXPECT_TRUE(base.surge);
  EXPECT_LT(base.work_time, 0.1);
  // The pet's corner belongs to the drone until the pet lives in town.
  base.tap(h, {480, 320}, 0);
  EXPECT_EQ(base.first_id, Habitat::DRONE);
  h.rescued = {3};
  // Level 6 completes the shipped town, so crew 3 has a room and settle moves them in.
  h.town.lv = 6;
  h.settle();
  base.tap(h, {480, 320}, 0);
  EXPECT_EQ(base.first_id, Habitat::FIRE);
}

// The host's words tell where each button leads: MAP here returns to the castle and GO opens the
// bench, unlike the buttons of the same names on the castle screen.
TEST_F(Base, EveryWayOut) {
  open();
  base.tap(h, Habitat::MAP.center(), 0);
  base.tap(h, Habitat::GO.center(), 0);
  base.tap(h, Habitat::SOUND.center(), 0);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"castle", "bench", "sound"}));
}

}  // namespace
}  // namespace qv
