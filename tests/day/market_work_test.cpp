// The machines, the gestures on the table and the three tools.
#include <cmath>

#include "market_fixture.h"

namespace qv::test {
namespace {

using Mode = Market::Mode;

// Every order of the day is kind 0, made by the given gesture from one plank and one steel.
class GestureTest : public MarketTest {
 protected:
  // The configuration in mj has to be complete before begin, which starts the day from it. The
  // gesture numbers set the scale for the checks below: a full pull is 150 px, a full seam 180 px,
  // a full turn of the wheel 90 degrees, and four strokes finish a crank, pump or shake.
  void day(const std::string& mode, int core = -1) {
    job(0, 1, 1, mode, core);
    mj["plans"][0] = plan_row(1, {0, 0, 0, 0}, 30);
    mj["gesture"] = {{"press", 150}, {"seal_dist", 180}, {"radius", 40}, {"max_angle", 0.7}, {"angle", 90},
                     {"alternations", 4}, {"crank", 55}, {"pump", 50}, {"shake", 45}};
    begin(1);
    stock_up();
  }
  // Looks the guest up again on every call. After a delivery the focus moves, so g() then means
  // the next guest and not the one just served.
  Market::Guest& g() { return m.guests[m.focus]; }
  Vec2 on_ring(double angle, double r = 100) {
    return Market::CENTER + Vec2{float(r * std::cos(angle)), float(r * std::sin(angle))};
  }
};

TEST_F(GestureTest, PressPullsTheLeverAndSpringsBackOnRelease) {
  day("press");
  // The pull runs from y 450 to 525, and 75 / 150 is 0.5. The final false leaves the finger down,
  // so the drags below continue the same gesture.
  stroke({{200, 450}, {205, 525}}, 0, false);
  EXPECT_EQ(m.hand, 0);
  EXPECT_DOUBLE_EQ(g().progress, 0.5);
  m.drag(h, {200, 470}, 0);  // back up: the anchor stays at the touch-down point
  EXPECT_NEAR(g().progress, 20.0 / 150, 1e-6);
  m.drag(h, {300, 460}, 0);  // mostly sideways: not a pull
  EXPECT_NEAR(g().progress, 20.0 / 150, 1e-6);
  EXPECT_TRUE(h.cued("ws_tool_press"));
  m.release(0);
  EXPECT_EQ(m.hand, -1);
  EXPECT_EQ(g().progress, 0) << "an unfinished pull keeps nothing";
  EXPECT_FALSE(m.started) << "gestures alone do not start the day";

  // 155 px is more than the 150 needed, so the order is delivered during the drag and takes one
  // plank and one steel.
  stroke({{200, 420}, {200, 575}});
  EXPECT_EQ(m.served, 1);
  EXPECT_EQ(m.stock, (std::array<int, 2>{m.limit - 1, m.limit - 1}));
  EXPECT_EQ(m.guests[0].tool, "joy");
  EXPECT_EQ(m.cargo[0], 1);
  EXPECT_EQ(m.focus, 1) << "the focus moves on to the guest still serving";
  EXPECT_FALSE(m.started) << "a delivery from stock does not start the day";
}

TEST_F(GestureTest, SealStartsAtTheLeftBolt) {
  day("seal");
  m.tap(h, {170, 540}, 0);
  EXPECT_EQ(m.hand, -1);
  EXPECT_EQ(m.toast, "Start at the left bolt");
  // Counted along x: 210 - 120 = 90, half of the 180 needed. Straying 20 px in y still counts as
  // on the seam.
  stroke({{120, 540}, {210, 560}}, 0, false);
  EXPECT_DOUBLE_EQ(g().progress, 0.5);
  m.drag(h, {260, 640}, 0);  // off the seam
  EXPECT_DOUBLE_EQ(g().progress, 0.5);
  m.release(0);
  EXPECT_EQ(g().progress, 0);
  // The two drags add up to 190 px. Neither would be enough alone, so the distance has to be
  // measured from the first touch.
  stroke({{100, 540}, {200, 545}, {290, 530}});
  EXPECT_EQ(m.served, 1);
}

TEST_F(GestureTest, WheelTurnsAroundTheCentreInEitherDirection) {
  day("wheel");
  m.tap(h, on_ring(0), 0);
  // Three steps of 0.3 rad, each under the largest accepted turn of 0.7, add up to 0.9 rad or 51.6
  // degrees, a progress of about 0.57.
  for (int i = 1; i <= 3; ++i) m.drag(h, on_ring(0.3 * i), 0);
  const double deg = 180 / 3.14159265358979;
  EXPECT_NEAR(g().progress, 0.9 * deg / 90, 1e-4);
  m.drag(h, on_ring(0.9 + 0.8), 0);  // too large a turn at once: ignored, but the anchor moves
  EXPECT_NEAR(g().progress, 0.9 * deg / 90, 1e-4);
  m.drag(h, on_ring(1.7 - 0.3), 0);  // measured from the moved anchor: back by 0.3
  EXPECT_NEAR(g().spin, 0.6, 1e-4);
  m.drag(h, on_ring(1.4, 20), 0);     // inside the radius: ignored, the anchor moves there
  m.drag(h, on_ring(1.6), 0);         // from inside the radius: ignored too
  m.drag(h, on_ring(1.8, 190), 0);    // beyond the ring: ignored
  EXPECT_NEAR(g().spin, 0.6, 1e-4);
  m.release(0);
  EXPECT_NEAR(g().spin, 0.6, 1e-4) << "the turn survives a release";
  m.tap(h, on_ring(0), 0);  // turning back lowers the progress, and the other way round counts as well
  for (int i = 1; i <= 2; ++i) m.drag(h, on_ring(-0.3 * i), 0);
  EXPECT_NEAR(g().progress, 0, 1e-4);
  // Spin is signed and progress takes its size. The new touch began with 0.6 left over, which the
  // two steps above undid; these five reach -1.5 rad, or 85.9 of 90 degrees, and the eighth step
  // passes 90.
  for (int i = 3; i <= 7; ++i) m.drag(h, on_ring(-0.3 * i), 0);
  EXPECT_NEAR(g().progress, 1.5 * deg / 90, 1e-4);
  EXPECT_EQ(m.served, 0);
  m.drag(h, on_ring(-0.3 * 8), 0);
  EXPECT_EQ(m.served, 1);
}

// A stroke counts if it is long enough, runs along the gesture's axis and reverses the last
// counted one. In each row stroke is just over the configured length, weak is just under it, and
// across is long enough but points the wrong way.
TEST_F(GestureTest, StrokesCountOnlyWhenTheyTurnAround) {
  struct Case {
    const char* mode;
    Vec2 stroke, weak, across;
  };
  const float d = 0.70710678f;
  for (const Case& c : {Case{"crank", {60, 0}, {50, 0}, {10, 70}}, Case{"pump", {0, 55}, {0, 45}, {70, 10}},
                        Case{"shake", {50 * d, -50 * d}, {40 * d, -40 * d}, {50 * d, 50 * d}}}) {
    day(c.mode);
    Vec2 at{200, 540};
    m.tap(h, at, 0);
    m.drag(h, at + c.stroke, 0);
    EXPECT_EQ(g().count, 1) << c.mode;
    EXPECT_DOUBLE_EQ(g().progress, 0.25) << c.mode;
    m.drag(h, at + c.stroke + c.across, 0);  // across the axis: no stroke, the anchor stays
    m.drag(h, at + c.stroke + c.stroke, 0);  // the same way again: a stroke, not counted
    EXPECT_EQ(g().count, 1) << c.mode;
    // This drag must leave the anchor where it was. For the crank the next drag then measures the
    // full 60 px back and counts; from a moved anchor it would be 10 px and fail.
    m.drag(h, at + c.stroke + c.stroke - c.weak, 0);  // too short
    EXPECT_EQ(g().count, 1) << c.mode;
    m.drag(h, at + c.stroke, 0);  // back: counted
    EXPECT_EQ(g().count, 2) << c.mode;
    m.release(0);
    EXPECT_EQ(g().count, 2) << c.mode << ": strokes survive a release";
    m.tap(h, at, 0);  // a new touch counts its first stroke either way, even the same way as before
    m.drag(h, at - c.stroke, 0);
    EXPECT_EQ(g().count, 3) << c.mode;
    m.drag(h, at, 0);
    EXPECT_EQ(m.served, 1) << c.mode;
  }
}

TEST_F(GestureTest, AnUnpreparedOrderRefusesTheGesture) {
  day("press");
  m.stock = {0, 1};
  EXPECT_EQ(m.need(0), 1);
  EXPECT_EQ(m.need(1), 0);
  m.tap(h, {200, 450}, 0);
  EXPECT_EQ(m.hand, -1);
  EXPECT_EQ(m.toast, "Tap the machines below");
  EXPECT_TRUE(h.cued("metal_click"));
}

TEST_F(GestureTest, OtherFingersStillWorkMachinesAndToolsWhileOneHoldsTheGesture) {
  day("press");
  // Stock below the limit, because a machine with a full store refuses to start.
  m.stock = {1, 1};
  stroke({{200, 450}, {200, 480}}, 0, false);
  ASSERT_EQ(m.hand, 0);
  double held = g().progress;
  m.tap(h, Market::FEED.center(), 1);
  EXPECT_GT(m.busy[0], 0) << "a second finger starts a machine";
  m.tap(h, Market::TOOL.center(), 1);
  EXPECT_GT(m.cds[0], 0) << "and uses a tool";
  m.tap(h, Market::CARD.center() + Vec2{Market::SEAT_SHIFT, 0}, 1);
  EXPECT_EQ(m.focus, 0) << "but cannot change the focus";
  m.tap(h, Market::DONE.center(), 1);
  EXPECT_EQ(m.mode, Mode::open) << "nor pack up";
  EXPECT_TRUE(h.nav.empty());
  m.tap(h, {300, 600}, 1);
  EXPECT_EQ(m.hand, 0) << "nor begin a second gesture";
  // From finger 0 this position would complete the pull, 600 - 450 = 150, so unchanged progress
  // shows that the finger number is checked.
  m.drag(h, {200, 600}, 1);
  EXPECT_EQ(g().progress, held) << "drags of other fingers are ignored";
  m.release(1);
  EXPECT_EQ(m.hand, 0);
  m.drag(h, {200, 600}, 0);
  EXPECT_EQ(m.served, 1);
}

TEST_F(GestureTest, LeavingTheCounterDropsTheGesture) {
  day("press");
  for (Rect r : {Market::TASK, Market::PAUSE}) {
    stroke({{200, 450}, {200, 480}}, 0, false);
    ASSERT_EQ(m.hand, 0);
    m.tap(h, r.center(), 1);
    EXPECT_NE(m.mode, Mode::open);
    EXPECT_EQ(m.hand, -1);
    EXPECT_EQ(g().progress, 0);
    // Set back by hand so that the second button is also tried from an open counter.
    m.mode = Mode::open;
  }
}

TEST_F(MarketTest, AMachineRunAddsOnlyWhatFits) {
  mj["batch"] = 3;
  begin(1);
  m.stock = {2, 0};
  m.feed(h, 0);
  EXPECT_TRUE(m.started);
  EXPECT_DOUBLE_EQ(m.busy[0], 2);
  EXPECT_TRUE(h.cued("sl_saw"));
  m.feed(h, 0);
  EXPECT_EQ(m.toast, "Already running!");
  // The run takes 2 seconds, so the store is unchanged at 1.95 and filled at 2.05. Adding the
  // batch of 3 to 2 would give 5; the limit of 4 cuts the gain to 2.
  run(1.95);
  EXPECT_EQ(m.stock[0], 2);
  run(0.1);
  EXPECT_EQ(m.stock[0], 4) << "the store fills to its limit";
  EXPECT_EQ(m.last_gain[0], 2) << "the units really added";
  EXPECT_GT(m.flash[0], 0.4);
  EXPECT_TRUE(h.cued("sl_ready"));
  EXPECT_EQ(m.busy[0], 0);

  begin(1);
  m.stock = {4, 0};
  m.feed(h, 0);
  EXPECT_EQ(m.toast, "Stock full! Serve a guest.");
  EXPECT_FALSE(m.started) << "a refused press does not start the day";
  EXPECT_EQ(m.busy[0], 0);
}

// Ranks add up. Rank 1 raises the limit from 4 to 6, rank 2 halves the machine time, rank 3 starts
// the day with one unit in stock, rank 4 halves the cooldown and rank 6 adds one to the batch. The
// last row, rank 6, has them all.
TEST_F(MarketTest, UpgradesByRank) {
  mj["upgrades"] = {{"storage", 2}, {"time", 0.5}, {"stock", 1}, {"cooldown", 0.5}, {"patience", 6}, {"batch", 1}};
  struct Case {
    int stars, boost, limit, batch, stock;
    double wood;
  };
  for (const Case& c : {Case{0, 0, 4, 2, 0, 2}, Case{3, 1, 6, 2, 0, 2}, Case{8, 2, 6, 2, 0, 1}, Case{15, 3, 6, 2, 1, 1},
                        Case{50, 6, 6, 3, 1, 1}}) {
    h.save = json::object();
    for (int n = 1; n <= c.stars; ++n) h.save["day_badge_" + std::to_string(n)] = 1;
    begin(1);
    EXPECT_EQ(m.boost, c.boost) << c.stars;
    EXPECT_EQ(m.limit, c.limit) << c.stars;
    EXPECT_EQ(m.batch, c.batch) << c.stars;
    EXPECT_EQ(m.stock[0], c.stock) << c.stars;
    EXPECT_DOUBLE_EQ(m.delays[0], c.wood) << c.stars;
    // Low patience makes seat 1 a sure target, since a tool without one would start no cooldown.
    m.guests[1].left = 1;
    m.use_tool(h, 0);
    EXPECT_DOUBLE_EQ(m.cds[0], m.cfg.tools[0].cooldown * (c.boost >= 4 ? 0.5 : 1)) << c.stars;
  }
}

// A tool goes to the guest with the least patience among those seated and in no pose, with seat 0
// winning a tie. The boot, id 1, also leaves out the guest whose order is in hand, so it can end
// with no target, which is -1.
TEST_F(MarketTest, EachToolsTarget) {
  struct Case {
    const char* what;
    int id;
    const char* pose0;
    const char* pose1;
    double left0, left1;
    bool held, empty1;
    int target;
  };
  const Case cases[] = {
      {"the least patience", 0, "", "", 10, 5, false, false, 1},
      {"a tie: seat 0", 2, "", "", 5, 5, false, false, 0},
      {"a guest in a pose is skipped", 0, "hush", "", 1, 5, false, false, 1},
      {"a guest who is not serving", 1, "", "joy", 9, 1, false, false, 0},
      {"the boot spares the order in hand", 1, "", "", 1, 9, true, false, 1},
      {"nobody else free for the boot", 1, "", "joy", 1, 9, true, false, -1},
      {"the hush may take the order in hand", 0, "", "", 1, 9, true, false, 0},
      {"an empty seat", 2, "", "", 9, 1, false, true, 0},
  };
  for (const Case& c : cases) {
    begin(1);
    m.guests[0].tool = c.pose0;
    m.guests[1].tool = c.pose1;
    m.guests[0].left = c.left0;
    m.guests[1].left = c.left1;
    if (c.empty1) m.guests[1] = {};
    // The focus is on seat 0 after begin, so a held finger marks that guest's order as the one in
    // hand.
    if (c.held) m.hand = 0;
    EXPECT_EQ(m.tool_target(c.id), c.target) << c.what;
    m.use_tool(h, c.id);
    if (c.target < 0) {
      EXPECT_EQ(m.toast, "Everybody is busy!") << c.what;
      EXPECT_EQ(m.cds[c.id], 0) << c.what << ": no target costs no cooldown";
      EXPECT_FALSE(m.started) << c.what;
    } else {
      EXPECT_EQ(m.guests[c.target].tool, m.cfg.tools[c.id].key) << c.what;
      EXPECT_EQ(m.visits.back().kind, m.cfg.tools[c.id].key) << c.what;
      EXPECT_GT(m.cds[c.id], 0) << c.what;
    }
  }
}

TEST_F(MarketTest, AToolOnCooldownDoesNothingAtAll) {
  begin(1);
  m.cds[0] = 1;
  size_t cues = h.cues.size();
  m.use_tool(h, 0);
  EXPECT_FALSE(m.started);
  EXPECT_EQ(m.guests[0].tool, "");
  EXPECT_EQ(m.toast, "");
  EXPECT_EQ(h.cues.size(), cues);
}

TEST_F(MarketTest, TheBootSeatsTheSameOrderWithANewFaceAndNoMiss) {
  begin(1);
  m.streak = 2;
  int face = m.guests[0].face, slot = m.guests[0].slot;
  m.guests[0].left = 3;
  m.use_tool(h, 1);
  EXPECT_EQ(m.changed, 1);
  EXPECT_EQ(m.focus, 1);
  EXPECT_FALSE(m.serving(m.guests[0]));
  // The swap happens when the pose ends, hence the wait. The new guest has then lost up to 0.05 of
  // patience, which the tolerance of 0.06 allows for. The order keeps its slot and is not issued
  // again, so issued stays 2.
  run(m.cfg.tools[1].duration + 0.05);
  EXPECT_EQ(m.guests[0].slot, slot);
  EXPECT_NE(m.guests[0].face, face);
  EXPECT_NEAR(m.guests[0].left, m.guests[0].limit, 0.06) << "full patience";
  EXPECT_EQ(m.missed, 0);
  EXPECT_EQ(m.streak, 2);
  EXPECT_EQ(m.issued, 2);
}

// The worker looks at the focused order first and makes a material it lacks. If it lacks none, or
// that guest is not serving, the smaller stock is topped up, planks on a tie, and nothing is made
// when both are full.
TEST_F(MarketTest, AHiredGuestMakesWhatTheFocusedOrderLacks) {
  struct Case {
    const char* what;
    std::array<int, 2> cost, stock;
    const char* focused_pose;
    int made;  // material, -1 nothing
  };
  const Case cases[] = {
      {"lacks planks", {2, 1}, {0, 0}, "", 0},
      {"lacks steel only", {0, 2}, {1, 0}, "", 1},
      {"lacks none: the smaller stock", {0, 0}, {3, 1}, "", 1},
      {"lacks none: planks on a tie", {0, 0}, {2, 2}, "", 0},
      {"both full: nothing", {0, 0}, {4, 4}, "", -1},
      {"the focused guest is not serving", {2, 2}, {2, 1}, "joy", 1},
  };
  for (const Case& c : cases) {
    job(0, c.cost[0], c.cost[1], "press");
    // In the first row a worker who looked at this order instead of the focused one would make
    // steel, so the row tells the two apart.
    job(1, 0, 2, "press");  // the hired guest's own order needs steel
    mj["plans"][0] = plan_row(1, {0, 1, 2}, 30);
    begin(1);
    m.stock = c.stock;
    m.guests[1].left = 1;
    m.use_tool(h, 2);
    ASSERT_EQ(m.guests[1].tool, "hire") << c.what;
    m.guests[0].tool = c.focused_pose;
    // Long enough that the pose can't end and change the focused seat during the run.
    m.guests[0].duration = 99;
    run(m.cfg.worker_period + 0.02, 0.01);
    std::array<int, 2> want = c.stock;
    if (c.made >= 0) ++want[c.made];
    EXPECT_EQ(m.stock, want) << c.what;
    EXPECT_EQ(m.help, c.made >= 0 ? 1 : 0) << c.what;
    EXPECT_EQ(m.visits.back().kind, c.made >= 0 ? "work" : "hire") << c.what;
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Both orders share kind 0 and core 2, so the second delivery shows which counters repeat. The
// streak and the number served go on to 2, while the core stays listed once. Speed is the share of
// patience left: 10 of 30 is under the threshold of 0.5, so fast stays at 1.
TEST_F(GestureTest, ADeliveryCountsItsKindCoreStreakAndSpeed) {
  mj["rush_from"] = 1;
  mj["rush_at"] = {1};
  mj["speed_threshold"] = 0.5;
  day("press", 2);
  m.guests[1].left = 10;  // the second guest is slow to be served
  stroke({{200, 420}, {200, 600}});
  EXPECT_EQ(m.urgent, 1);
  EXPECT_EQ(m.fast, 1);
  EXPECT_EQ(m.cargo, (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m.cores, std::vector<int>{2});
  EXPECT_EQ(m.toast, "Tonight · " + m.cfg.jobs[0].effect[1]);
  EXPECT_EQ(h.said, std::vector<std::string>{"craft_1"}) << "the day's first delivery";
  ASSERT_EQ(m.focus, 1);
  stock_up();
  stroke({{200, 420}, {200, 600}});
  EXPECT_EQ(m.served, 2);
  EXPECT_EQ(m.fast, 1) << "a third of the patience left is not fast";
  EXPECT_EQ(m.urgent, 1);
  EXPECT_EQ(m.streak, 2);
  EXPECT_EQ(m.combo, 2);
  EXPECT_EQ(m.cores, std::vector<int>{2}) << "a core counts once";
  EXPECT_EQ(m.toast, "Keep the streak!");
  EXPECT_EQ(h.said.size(), 1u);
  EXPECT_EQ(m.visits.back().kind, "deliver");
}

}  // namespace
}  // namespace qv::test
