// The day's grade, day stars, kits, returnees and the hand-over of supplies.
#include <algorithm>

#include "market_fixture.h"

namespace qv::test {
namespace {

using Mode = Market::Mode;

// Sets a day's counters, cores, cargo and guest log by hand on the fixture's Market, then checks
// what follows from them: the grade, the task texts, the stars written to the save, the kits, the
// returnees and the supplies for the night. The JSON is edited before begin, which builds the day
// from it, and the counters are set after begin. From there close turns the day into a report, and
// action, tap, delivery and leave are tried on that report. The host h outlives each begin, so
// saved stars carry over from one day to the next within a test.
TEST_F(MarketTest, GradeAndThirdStarTask) {
  struct Case {
    const char* task;
    int served, combo, fast, help, urgent, angry, grade;
  };
  // bronze 2, silver 4, five orders, target 3
  const Case cases[] = {
      {"combo", 1, 1, 0, 0, 0, 0, 0}, {"combo", 2, 2, 0, 0, 0, 0, 1}, {"combo", 4, 2, 0, 0, 0, 0, 2},
      {"combo", 4, 3, 0, 0, 0, 0, 3}, {"combo", 1, 3, 0, 0, 0, 0, 0}, {"fast", 5, 0, 3, 0, 0, 0, 3},
      {"fast", 5, 0, 2, 0, 0, 0, 2},  {"help", 4, 0, 0, 3, 0, 0, 3},  {"rush", 4, 0, 0, 0, 2, 0, 2},
      {"rush", 4, 0, 0, 0, 3, 0, 3},  {"calm", 5, 0, 0, 0, 0, 0, 3},  {"calm", 4, 0, 0, 0, 0, 0, 2},
      {"calm", 5, 0, 0, 0, 0, 1, 2},  {"dance", 5, 5, 5, 5, 5, 0, 2},
  };
  // The rows show that the third star needs silver as well as the task: a combo of 3 gives grade 3
  // with 4 served but grade 0 with 1 served, below bronze. The calm task also needs all five
  // orders, so 4 served with nobody angry stays at 2. An unknown task such as dance never gives
  // the third star, however high the counters are.
  for (const Case& c : cases) {
    mj["plans"][0] = plan_row(1, {0, 1, 2, 3, 4}, 30, 2, 4, c.task, 3);
    begin(1);
    m.served = c.served;
    m.combo = c.combo;
    m.fast = c.fast;
    m.help = c.help;
    m.urgent = c.urgent;
    m.angry = c.angry;
    EXPECT_EQ(m.grade(), c.grade) << c.task << " served " << c.served;
  }
}

TEST_F(MarketTest, TaskTexts) {
  struct Case {
    const char* task;
    const char* detail;
    const char* counter;
  };
  for (const Case& c : {Case{"combo", "Deliver 3 in a row", "2/3"}, Case{"fast", "3 with over half time left", "1/3"},
                        Case{"calm", "No angry guests or misses", "Upset 1"},
                        Case{"help", "Have guests make 3 parts", "3/3"}, Case{"rush", "Complete 3 rush jobs", "0/3"},
                        Case{"other", "", "0/3"}}) {
    mj["plans"][0] = plan_row(1, {0, 1}, 30, 1, 2, c.task, 3);
    begin(1);
    // The same counters serve every row, so each task has to pick its own. The urgent counter is
    // not set, which is why rush reads 0/3.
    m.combo = 2;
    m.fast = 1;
    m.angry = 1;
    m.help = 5;  // the counter never shows more than the target
    EXPECT_EQ(m.detail(), c.detail) << c.task;
    EXPECT_EQ(m.counter(), c.counter) << c.task;
  }
  // Language 0 switches the text to Chinese, and the new target of 4 shows that the number comes
  // from the plan.
  h.language = 0;
  mj["plans"][0] = plan_row(1, {0, 1}, 30, 1, 2, "combo", 4);
  begin(1);
  EXPECT_EQ(m.detail(), "连续交付 4 单");
}

class CloseTest : public MarketTest {
 protected:
  // A day at station `level` whose close finds `served` deliveries (bronze 1, silver 2, combo 2).
  void close_with(int served, int combo, int level = 1) {
    // Each call begins a new day on the same Market and host, so a second call acts as a replay
    // against the stars already saved.
    begin(level);
    m.started = true;
    m.served = served;
    m.combo = combo;
    m.close(h);
  }
};

TEST_F(CloseTest, ABetterDaySavesItsStarsAndALowerOneNothing) {
  // Two served reach silver and a combo of 2 meets the task, so the grade is 3. With no earlier
  // badge, all 3 stars are newly earned.
  close_with(2, 2);
  EXPECT_EQ(m.mode, Mode::report);
  EXPECT_EQ(m.grade(), 3);
  EXPECT_EQ(m.earned, 3);
  EXPECT_EQ(h.save["day_badge_1"], 3);
  EXPECT_EQ(m.total, 3);
  EXPECT_EQ(h.persisted, 1);
  EXPECT_TRUE(h.cued("star_3"));

  // One served reaches bronze only. Earned is the gain over the saved badge and stops at 0 rather
  // than going to 1 - 3 = -2, and persisted stays at 1 because nothing new is written.
  close_with(1, 1);  // the replay does worse
  EXPECT_EQ(m.before, 3);
  EXPECT_EQ(m.grade(), 1);
  EXPECT_EQ(m.earned, 0);
  EXPECT_EQ(h.save["day_badge_1"], 3) << "a badge is never lowered";
  EXPECT_EQ(m.total, 3);
  EXPECT_EQ(m.just_unlocked, "");
  EXPECT_EQ(h.persisted, 1);
  EXPECT_EQ(Market::best(h.save, 1), 3);

  // The badge of station 1 still counts, so the total becomes 3 + 2 = 5.
  h.save["day_badge_2"] = 1;
  close_with(2, 0, 2);  // grade 2 over 1: one more star
  EXPECT_EQ(m.earned, 1);
  EXPECT_EQ(h.save["day_badge_2"], 2);
  EXPECT_EQ(m.total, 5);
}

TEST_F(CloseTest, CrossingTwoThresholdsShowsTheHigherOne) {
  mj["goal_reward"] = {{2, "a", "storage", "a"}, {3, "b", "machines", "b"}, {9, "c", "c", "c"},
                       {10, "d", "d", "d"}, {11, "e", "e", "e"}, {12, "f", "f", "f"}};
  // One star from another station is the starting total. The day adds 3 and makes 4, which passes
  // the thresholds 2 and 3 together but stays below 9.
  h.save["day_badge_7"] = 1;
  close_with(2, 2);
  EXPECT_EQ(m.boost, 0) << "today's unlocks count from the next day";
  EXPECT_EQ(m.total, 4);
  EXPECT_EQ(m.just_unlocked, "machines");
  // The next begin counts the thresholds reached by the saved 4 stars, giving a boost of 2, and
  // clears the unlock shown on the last report.
  begin(1);
  EXPECT_EQ(m.boost, 2);
  EXPECT_EQ(m.just_unlocked, "");
}

TEST_F(CloseTest, APreviewSavesNothingButSuppliesTheNight) {
  h.preview = true;
  // The host's level has to match the day's, or delivery would hand over nothing.
  h.level = 60;
  begin(60);
  m.started = true;
  m.served = 2;
  m.combo = 2;
  m.cargo = {1, 0, 1, 0, 0, 0};
  // A tool ticket and a delivery would bring returnees after an ordinary day, so the empty list
  // below is due to the preview.
  m.visits.push_back({"hush", 1, false, 0, 0, 1, 5, false});
  m.visits.push_back({"deliver", 1, false, 0, 0, 2, 5, false});
  // Drops the cues sounded so far, so that whatever is left afterwards must come from close.
  h.cues.clear();
  m.close(h);
  EXPECT_EQ(m.grade(), 3);
  EXPECT_EQ(m.earned, 0);
  EXPECT_FALSE(h.save.contains("day_badge_60"));
  EXPECT_EQ(h.persisted, 0);
  EXPECT_TRUE(m.returnees.empty());
  EXPECT_TRUE(h.cues.empty()) << "no closing sound";
  EXPECT_EQ(m.delivery(h), (std::vector<int>{1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(m.kits.size(), 1u);
}

TEST_F(CloseTest, KitsForZeroToThreeCores) {
  job(0, 1, 1, "press", 2);
  struct Case {
    std::vector<int> cores;
    std::vector<std::string> paths;  // "" for a kit without a second piece
    std::vector<int> firsts;
    std::set<std::string> feared;
    int chosen, quality;
    std::string core;
  };
  // Two or more cores give one kit for each ordered pair, grouped by first piece in the order the
  // cores were gained: {2, 0, 1} starts with p20 and p21. The first kit whose path is in feared is
  // chosen, so p01 at index 3 wins over p10 at index 5. With no match the choice is kit 0.
  const Case cases[] = {
      {{}, {""}, {-1}, {}, 0, 0, ""},
      {{1}, {""}, {1}, {"p10"}, 0, 1, "core1"},
      {{0, 2}, {"p02", "p20"}, {0, 2}, {}, 0, 2, "core0"},
      {{0, 2}, {"p02", "p20"}, {0, 2}, {"p20"}, 1, 2, "core2"},
      {{2, 0, 1}, {"p20", "p21", "p02", "p01", "p12", "p10"}, {2, 2, 0, 0, 1, 1}, {"p01", "p10"}, 3, 3, "core0"},
  };
  for (const Case& c : cases) {
    h.feared = c.feared;
    begin(1);
    m.started = true;
    m.served = 1;  // bronze only: a prime kit needs three different cores
    m.cores = c.cores;
    m.close(h);
    // Stops the test on a wrong count, because the loop below indexes the expected lists by kit.
    ASSERT_EQ(m.kits.size(), c.paths.size()) << c.cores.size();
    for (size_t i = 0; i < m.kits.size(); ++i) {
      EXPECT_EQ(m.kits[i].path, c.paths[i]) << c.cores.size() << " " << i;
      EXPECT_EQ(m.kits[i].first, c.firsts[i]) << c.cores.size() << " " << i;
    }
    EXPECT_EQ(m.kit, c.chosen) << c.cores.size();
    // On the report, action loads the chosen kit into the host and goes to the night. The quality
    // it passes equals the number of cores.
    m.action(h);
    EXPECT_EQ(h.nav.back(), "night");
    EXPECT_EQ(h.loaded.quality, c.quality) << c.cores.size();
    EXPECT_EQ(h.loaded.core, c.core) << c.cores.size();
    EXPECT_EQ(h.loaded.path, m.kits[size_t(m.kit)].path);
  }
}

TEST_F(CloseTest, KitArrowsWrapAround) {
  begin(1);
  m.cores = {0, 1};
  m.served = 2;
  m.started = true;
  m.close(h);
  // Two cores make two kits, so one step back from 0 lands on 1 and one step forward returns to 0.
  m.tap(h, Market::PREV.center(), 0);
  EXPECT_EQ(m.kit, 1);
  m.tap(h, Market::NEXT.center(), 0);
  EXPECT_EQ(m.kit, 0);
  // Closing again rebuilds the kits from the single core, leaving one entry.
  m.cores = {0};
  m.close(h);
  m.tap(h, Market::NEXT.center(), 0);
  EXPECT_EQ(m.kit, 0) << "one kit: the arrows do nothing";
}

TEST_F(CloseTest, PrimeWithTheGradeAlone) {
  mj["requirements"] = {{"third_type_for_prime", false}, {"stars_for_prime", 2}};
  begin(1);
  m.cores = {0, 1, 2};
  // One served is grade 1, below the 2 stars asked for; the second delivery reaches silver and
  // grade 2.
  m.served = 1;
  EXPECT_FALSE(m.prime()) << "three cores do not count when switched off";
  m.served = 2;
  EXPECT_TRUE(m.prime());
}

TEST_F(CloseTest, ReturneesFromTheDaysTickets) {
  using T = Market::Ticket;
  auto ticket = [](const char* kind, int face) { return T{kind, face, false, 0, 0, 0, 1, false}; };
  struct Case {
    const char* what;
    std::vector<T> log;
    int served, missed;
    std::vector<std::string> kinds;
    int last_face;
  };
  // Tool kinds come back once each in the order of the log, so the second hush is dropped, and
  // work brings nobody. A perfect day adds a last guest with the face of the latest delivery.
  // Thanks appears only where no tool guest does, and a day without deliveries brings no one back.
  const Case cases[] = {
      {"tools then a perfect day",
       {ticket("hush", 1), ticket("deliver", 1), ticket("hush", 2), ticket("boot", 3), ticket("deliver", 4),
        ticket("hire", 2), ticket("inspect", 5), ticket("deliver", 0), ticket("work", 2)},
       4, 0, {"hush", "boot", "hire", "inspect", "perfect"}, 0},
      {"a miss and no tools", {ticket("deliver", 3), ticket("miss", 4), ticket("deliver", 2)}, 2, 1, {"thanks"}, 2},
      {"tools but no perfect day", {ticket("deliver", 3), ticket("boot", 1), ticket("miss", 4)}, 1, 1, {"boot"}, 1},
      {"nothing served", {ticket("hush", 1)}, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    // Four orders, so that 4 served and 0 missed is a full day.
    mj["plans"][0] = plan_row(1, {0, 1, 2, 3}, 30, 1, 2, "combo", 2);
    begin(1);
    m.started = true;
    m.visits = c.log;
    m.served = c.served;
    m.combo = c.served;
    m.missed = c.missed;
    m.close(h);
    std::vector<std::string> kinds;
    for (const T& t : m.returnees) kinds.push_back(t.kind);
    EXPECT_EQ(kinds, c.kinds) << c.what;
    // back() needs a non-empty list, so the row without returnees skips the face check.
    if (!m.returnees.empty()) EXPECT_EQ(m.returnees.back().face, c.last_face) << c.what;
  }
  h.daily = true;
  begin(1);
  m.visits = {ticket("deliver", 1)};
  m.served = 1;
  m.close(h);
  EXPECT_TRUE(m.returnees.empty()) << "a daily run has no returnees";
}

TEST_F(CloseTest, TheInspectorOnTimeLeavesAnInspectTicket) {
  cj["inspection"]["item"] = 0;
  // A free order can be finished with the gesture alone, without running a machine first.
  cj["inspection"]["cost"] = {0, 0};
  cj["inspection"]["patience"] = 40;
  cj["inspection"]["minimum"] = 0.5;
  job(0, 0, 0, "press");
  for (bool late : {false, true}) {
    begin(5);
    ASSERT_EQ(m.focus, 1);
    m.started = true;
    // 10 of 40 is a quarter of the patience, under the minimum of 0.5, so the order is accepted
    // late.
    if (late) m.guests[1].left = 10;
    m.tap(h, {200, 420}, 0);
    m.drag(h, {200, 600}, 0);
    ASSERT_EQ(m.served, 1);
    EXPECT_EQ(m.toast, late ? "A bit late… accepted" : "Passed! Shields tonight");
    EXPECT_TRUE(h.cued(late ? "bonk25" : "perfect"));
    m.close(h);
    bool inspected = std::any_of(m.returnees.begin(), m.returnees.end(),
                                 [](const Market::Ticket& t) { return t.kind == "inspect"; });
    EXPECT_EQ(inspected, !late);
    if (!late) EXPECT_TRUE(m.returnees.front().inspector);
  }
}

TEST_F(CloseTest, SuppliesOnlyWhileThisStationsReportIsCurrent) {
  begin(3);
  m.cargo = {0, 1, 0, 0, 0, 1};
  h.level = 3;
  // Each refusal below breaks a single condition and then restores it, so an empty result has one
  // cause. The flags returning in between show that a refusal does not use up the cargo.
  EXPECT_TRUE(m.delivery(h).empty()) << "no report yet";
  m.started = true;
  m.close(h);
  std::vector<int> flags{0, 1, 0, 0, 0, 1};
  EXPECT_EQ(m.delivery(h), flags);
  h.level = 4;
  EXPECT_TRUE(m.delivery(h).empty()) << "another station";
  h.level = 3;
  h.daily = true;
  EXPECT_TRUE(m.delivery(h).empty()) << "a daily run";
  h.daily = false;
  m.tap(h, Market::MANUAL.center(), 0);
  EXPECT_EQ(m.delivery(h), flags) << "a trip to the bench keeps the report";
  m.leave();
  EXPECT_TRUE(m.delivery(h).empty()) << "gone home";
  EXPECT_TRUE(m.returnees.empty());
  EXPECT_TRUE(m.visits.empty());
}

}  // namespace
}  // namespace qv::test
