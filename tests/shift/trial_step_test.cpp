// The model's set-up, the order of one step, the end test and the results.
#include "shift/trial.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/pcg32.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

// Drives Trial directly, mostly on an emptied field, and pins down exact numbers for set-up, the
// order inside one step, the ending and lane movement. The set-up test runs a second generator
// beside the model, so the order of its draws is part of what is tested. The step tests arrange
// that two things fall due in one tick and then look at what was left untouched. The ending tests
// force flags such as cleared and saved, or place one walker, and read the result and points.
TEST(TrialSetup, DraftDrawsThenSixDrawsPerWalker) {
  Trial m;
  m.setup(stage(), 0, 0);
  Pcg32 g(12345);
  std::vector<int64_t> pool = {0, 1, 2, 3, 4, 5}, draft;
  for (int k = 0; k < 3; ++k) {
    int64_t at = g.range(0, int64_t(pool.size()) - 1);
    draft.push_back(pool[size_t(at)]);
    pool.erase(pool.begin() + at);
  }
  EXPECT_EQ(m.draft, draft);

  // Row 1 of the opening line has 3 + 1 walkers; the first is column 0.
  ASSERT_GE(m.enemies.size(), 1u);
  const Walker& w = *m.enemies[0];
  // Equals (0 + 0.5) / 4, the middle of the first of four columns; x is therefore -0.6675 before
  // the random shift.
  double f = 0.125;
  double x = -0.89 + 1.78 * f + g.real(-0.017, 0.017);
  double v = 0.05 * g.real(0.952, 1.048);  // speed comes before depth
  double y = 0.67 + std::fabs(f - 0.5) * 0.042 + g.real(0.0, 0.02);
  EXPECT_EQ(w.p.x, float(x));
  EXPECT_EQ(w.orig, x);
  EXPECT_EQ(w.v, v);
  EXPECT_EQ(w.p.y, float(y));
  // This and the next two lines each draw once, after x, speed and depth, so swapping any of them
  // breaks the comparison.
  EXPECT_EQ(w.gait, g.unit());
  EXPECT_EQ(w.trot, g.real(1.25, 2.08));
  EXPECT_EQ(w.free, g.real(-0.19, 0.19));
  EXPECT_EQ(w.uid, 1);

  // Rows 1..5: 4, 3, 3, 4, 3 walkers (every third row from the first has one more).
  ASSERT_EQ(m.enemies.size(), 17u);
  EXPECT_EQ(m.enemies.back()->uid, 17);
  EXPECT_EQ(m.row_count(), 5);
  EXPECT_DOUBLE_EQ(m.next_row(), 0.65);
  EXPECT_EQ(m.lane, -0.51);
  EXPECT_EQ(m.aim, -0.51);
  EXPECT_EQ(m.hammers, 2);
  EXPECT_EQ(m.hp, 5);
  EXPECT_EQ(m.last_hit, -9.0);
}

TEST(TrialStep, AStepAfterTheResultChangesNothing) {
  auto m = bare();
  m->result = "win";
  m->tick(Trial::STEP);
  EXPECT_EQ(m->t, 0.0);
  EXPECT_EQ(m->tick_no, 0);
  EXPECT_TRUE(m->events.empty());
}

TEST(TrialStep, AQuakeThatEmptiesTheShieldsEndsTheStepAtOnce) {
  json s = stage();
  // Falls inside the first step, which ends at about 0.0167.
  s["mission"]["quakes"] = {0.01};
  s["mission"]["safe"] = {1};  // the quake hits the left lane, where she starts
  auto m = bare(s);
  m->hp = 1;
  // Aim and walker speed are set so that both would move in a full step; their unchanged places
  // show that the step stopped before either pass.
  m->aim = 0.9;
  WalkerPtr w = put(*m, -0.5, 0.5, 10, 0, 0.2);
  m->tick(Trial::STEP);
  EXPECT_EQ(m->result, "breach");
  EXPECT_EQ(m->lane, -0.51);
  EXPECT_EQ(w->p.y, 0.5f);
  EXPECT_TRUE(m->shots.empty());
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->events[0].kind, EventKind::WARN);
  EXPECT_EQ(m->events[1].kind, EventKind::OUCH);
  EXPECT_EQ(std::get<EventText>(m->events[1].data), "月震！护盾 -1");
}

TEST(TrialStep, WaveRisesOncePerStepAndIncomingOnce) {
  json s = stage();
  // The first step already passes both 0.001 and 0.002, yet the wave goes to 1 and reaches 2 only
  // in the next step.
  s["ramp"] = {0, 0.001, 0.002, 30, 40};
  s["alert_at"] = 0.05;
  auto m = bare(s);
  std::vector<int64_t> waves;
  int incoming = 0;
  for (int i = 0; i < 6; ++i) {
    m->events.clear();
    m->tick(Trial::STEP);
    waves.push_back(m->wave);
    if (count(*m, "incoming")) {
      ++incoming;
      EXPECT_GE(m->t, 0.05);
      // One step earlier the alert time had not been reached, so the event is neither late nor
      // early.
      EXPECT_LT(m->t - Trial::STEP, 0.05);
    }
  }
  EXPECT_EQ(waves, (std::vector<int64_t>{1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(incoming, 1);
}

TEST(TrialStep, ABreachThatEmptiesTheShieldsStopsTheEnemyPass) {
  auto m = bare();
  m->hp = 1;
  // A long cooldown keeps hammers out of the step, so the walkers can change only by walking.
  m->shot_cd = 99;
  WalkerPtr front = put(*m, -0.5, 0.3, 10, 0, 0.1);
  // Just 0.0001 above the line at 0.06; one step at speed 1.0 covers about 0.0167 and takes it
  // across.
  WalkerPtr last = put(*m, 0.5, 0.0601, 10, 0, 1.0);
  double gait = front->gait;
  m->tick(Trial::STEP);
  EXPECT_EQ(m->result, "breach");
  EXPECT_TRUE(last->dead);
  EXPECT_EQ(m->leaks, 1);
  EXPECT_EQ(front->p.y, 0.3f);  // nearer the front of the list: not walked
  EXPECT_EQ(front->gait, gait);
}

TEST(TrialEnd, QuietTimeEndsACleanedNightAndIsNeverReset) {
  json s = stage();
  s["boss_stop"] = 0.0;
  // Far beyond the span of 100, so no boss enters and cleared has to be set by hand below.
  s["boss_at"] = 1000;
  s["modes"][0]["gates"] = json::array();
  auto m = bare(s);
  m->cleared = true;
  for (int i = 0; i < 60; ++i) m->tick(Trial::STEP);
  double quiet = m->quiet;
  EXPECT_NEAR(quiet, 1.0, 1e-9);
  // It has no speed and too much life to fall, so it keeps the field occupied for as long as the
  // test wants.
  WalkerPtr w = put(*m, 0.8, 0.9, 1e9);
  m->shot_cd = 99;
  for (int i = 0; i < 30; ++i) m->tick(Trial::STEP);
  // Quiet time pauses at its old value while a walker lives, instead of returning to zero.
  EXPECT_EQ(m->quiet, quiet);
  w->dead = true;
  for (int i = 0; i < 200 && m->result.empty(); ++i) m->tick(Trial::STEP);
  EXPECT_EQ(m->result, "win");
  EXPECT_LT(m->t, 100.0);
  // Each remaining shield pays 125, so five give 625.
  EXPECT_EQ(m->points, 125 * 5);
}

// A cleared night with no shields left is still a breach, so shields are judged before the win; an
// unsaved goal turns a win into a loss, and points come with a win alone.
TEST(TrialEnd, ResultTable) {
  struct Case {
    bool cleared;
    int64_t goal;
    bool saved;
    int64_t hp;
    const char* result;
    int64_t bonus;
  } cases[] = {{true, -1, false, 4, "win", 500}, {true, 0, false, 4, "lost", 0},  {true, 0, true, 4, "win", 500},
               {false, -1, false, 4, "timeout", 0}, {true, -1, false, 0, "breach", 0}, {false, -1, false, -1, "breach", 0}};
  for (const Case& c : cases) {
    json s = stage();
    // Shorter than a single step, so the one tick below reaches the end of the night.
    s["span"] = 0.01;
    s["mission"]["goal"] = c.goal;
    auto m = bare(s);
    m->cleared = c.cleared;
    m->saved = c.saved;
    m->hp = c.hp;
    m->tick(Trial::STEP);
    EXPECT_EQ(m->result, c.result) << c.cleared << c.goal << c.saved << c.hp;
    EXPECT_EQ(m->points, c.bonus) << c.result;
  }
}

TEST(TrialEnd, TheDeadBossStaysAndNeverEntersTwice) {
  json s = stage();
  s["boss_at"] = 0.0;
  auto m = bare(s);
  m->tick(Trial::STEP);
  ASSERT_TRUE(m->boss);
  EXPECT_EQ(count(*m, "boss"), 1);
  // Far more than the boss can hold, so one hit settles it.
  m->hurt(m->boss, 1e9);
  EXPECT_TRUE(m->cleared);
  WalkerPtr boss = m->boss;
  // Dropping the first entry's event lets the later count of 0 cover all ten steps.
  m->events.clear();
  for (int i = 0; i < 10; ++i) m->tick(Trial::STEP);
  EXPECT_EQ(m->boss, boss);
  EXPECT_EQ(count(*m, "boss"), 0);
  EXPECT_TRUE(m->enemies.empty());
}

TEST(TrialLane, MovesTowardTheClampedAimAtItsSpeed) {
  auto m = bare();
  m->shot_cd = 99;
  m->aim = 5.0;
  m->tick(Trial::STEP);
  EXPECT_DOUBLE_EQ(m->lane, -0.51 + 2.0 / 60);
  // This is a speed per second, not the 0.033 moved in the step.
  EXPECT_DOUBLE_EQ(m->dx, 2.0);
  for (int i = 0; i < 60; ++i) m->tick(Trial::STEP);
  // The way from -0.51 to 0.91 takes about 43 steps, so she has arrived; the exact comparison
  // shows that she stops on the limit without overshooting.
  EXPECT_EQ(m->lane, 0.91);
  EXPECT_EQ(m->side(), 1);
  EXPECT_EQ(m->on_lane(-0.0001), -1);
  // Zero belongs to the right side, so there is no undecided middle.
  EXPECT_EQ(m->on_lane(0.0), 1);
}

#if QV_ASSERTS
// A fault of the program itself (here a walker pushed off the number line by
// hand) stops the step in a tester's build instead of running on with it.
TEST(TrialStepDeathTest, AStepThatLeavesANonFinitePointAborts) {
  Trial m;
  m.setup(stage(), 0, 0);
  // A first healthy step shows that the check does not fire by itself.
  m.tick(Trial::STEP);
  ASSERT_FALSE(m.enemies.empty());
  m.enemies[0]->orig = std::numeric_limits<double>::quiet_NaN();
  // The statement runs in a child process, so the abort does not end the test program. The text is
  // a pattern matched against standard error, hence the escaped brackets.
  EXPECT_DEATH(m.tick(Trial::STEP), "QV_ASSERT\\(std::isfinite\\(w->p.x\\)");
}
#endif
