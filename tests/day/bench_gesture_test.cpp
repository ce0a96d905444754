// The bench's gestures, driven by scripted touches against the fake root.
#include <algorithm>

#include "bench_fixture.h"

namespace qv::test {
namespace {

constexpr int MOUSE = 99;

struct GestureCase;
void PrintTo(const GestureCase& c, std::ostream* os);

struct GestureCase {
  const char* name;
  int piece;                   // selected before the script
  std::vector<Touch> script;   // all on the table
  double progress;             // expected afterwards
  int quality;                 // expected afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// name instead of the raw bytes of the struct.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

// Each case gets a fixture object of its own, so SetUp configures and opens a new bench and no
// progress carries over from one row to the next.
class GestureTable : public BenchTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTable, Script) {
  const GestureCase& c = GetParam();
  tap_card(c.piece);
  ASSERT_EQ(bench.choice, c.piece);
  // run checks the record's invariants after each touch, so a row can also fail in the middle of
  // its script.
  run(c.script);
  // The tolerance covers the wheel rows, whose sines and cosines are rounded to four digits. Half
  // a radian is 28.65 degrees, so that row expects 28.65 / 540 = 0.053.
  EXPECT_NEAR(bench.progress, c.progress, 1e-4) << c.name;
  EXPECT_EQ(bench.quality, c.quality) << c.name;
}

// Piece 0 cranks (sweep 60, axis ratio 1.6, 6 sweeps), piece 1 is pulled (ratio 1.5,
// 150 units) and piece 2 is turned (radii 40..200, step below 0.6 rad, 540 degrees).
const GestureCase CASES[] = {
    {"crank: alternate sweeps count", 0, {{'t', 270, 524}, {'d', 340, 524}, {'d', 270, 524}, {'d', 340, 524}}, 3.0 / 6, 0},
    {"crank: same way twice counts once", 0, {{'t', 270, 524}, {'d', 340, 524}, {'d', 410, 524}}, 1.0 / 6, 0},
    {"crank: too short is no sweep", 0, {{'t', 270, 524}, {'d', 320, 524}}, 0, 0},
    {"crank: short moves add up from the anchor", 0, {{'t', 270, 524}, {'d', 300, 524}, {'d', 335, 524}}, 1.0 / 6, 0},
    {"crank: a steep sweep is rejected", 0, {{'t', 270, 524}, {'d', 340, 644}}, 0, 0},
    {"crank: just inside the axis ratio", 0, {{'t', 270, 524}, {'d', 345, 644}}, 1.0 / 6, 0},
    {"crank: sweeps survive a new touch, either way first",
     0,
     {{'t', 270, 524, 0}, {'d', 340, 524, 0}, {'d', 270, 524, 0}, {'r', 0, 0, 0}, {'t', 200, 524, 1}, {'d', 130, 524, 1}},
     3.0 / 6, 0},
    {"crank: only the holding finger drives it",
     0,
     {{'t', 270, 524, 0}, {'d', 340, 524, 1}, {'d', 200, 524, 99}},
     0, 0},
    {"crank: six sweeps make the core",
     0,
     {{'t', 270, 524}, {'d', 340, 524}, {'d', 270, 524}, {'d', 340, 524}, {'d', 270, 524}, {'d', 340, 524}, {'d', 270, 524}},
     0, 1},
    {"press: half the pull", 1, {{'t', 270, 420}, {'d', 270, 495}}, 0.5, 0},
    {"press: a sideways pull is rejected", 1, {{'t', 270, 420}, {'d', 370, 470}}, 0, 0},
    {"press: released back to 0", 1, {{'t', 270, 420}, {'d', 270, 495}, {'r', 0, 0}}, 0, 0},
    {"press: pulling back up lowers it", 1, {{'t', 270, 420}, {'d', 270, 520}, {'d', 270, 450}}, 0.2, 0},
    {"press: the full pull makes the core", 1, {{'t', 270, 420}, {'d', 270, 575}}, 0, 1},
    {"wheel: half a radian", 2, {{'t', 370, 524}, {'d', 270 + 100 * 0.8776f, 524 + 100 * 0.4794f}}, 0.5 * 180 / M_PI / 540, 0},
    {"wheel: a step of 0.6 rad or more is ignored",
     2,
     {{'t', 370, 524}, {'d', 270 + 100 * 0.8139f, 524 + 100 * 0.5810f}},
     0, 0},
    {"wheel: too near the centre is ignored", 2, {{'t', 300, 524}, {'d', 270 + 30 * 0.8776f, 524 + 30 * 0.4794f}}, 0, 0},
    {"wheel: beyond the outer radius is ignored",
     2,
     {{'t', 520, 524}, {'d', 270 + 300 * 0.9801f, 524 + 300 * 0.1987f}},
     0, 0},
    {"wheel: turning back lowers the net turn",
     2,
     {{'t', 370, 524}, {'d', 270 + 100 * 0.8776f, 524 + 100 * 0.4794f}, {'d', 370, 524}},
     0, 0},
};

// Cases are numbered by position, from Bench/GestureTable.Script/0, so a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Bench, GestureTable, ::testing::ValuesIn(CASES));

TEST_F(BenchTest, WheelTurnsOnFromWhereTheFingerIsAfterAGate) {
  tap_card(2);
  // From the centre (gated), the anchor still moves, so the next step counts.
  run({{'t', 280, 524}, {'d', 370, 524}, {'d', 270 + 100 * 0.8776f, 524 + 100 * 0.4794f}});
  // spin is compared in radians, not as a share of the full turn. The first two points both lie at
  // angle 0 from the centre, so the whole 0.5 comes from the last drag.
  EXPECT_NEAR(bench.spin, 0.5, 1e-4);
}

TEST_F(BenchTest, AFullTurnOfTheWheelMakesTheCore) {
  tap_card(2);
  // 540 degrees is 3 pi, about 9.42 rad; the extra 0.1 keeps rounding from leaving the turn short.
  // The 9.52 rad are cut into 24 steps of about 0.397, under the 0.6 limit, and the last one
  // completes the piece.
  turn(3 * M_PI + 0.1);
  EXPECT_EQ(bench.quality, 1);
  EXPECT_EQ(bench.core, "beacon");
  EXPECT_TRUE(host.cued("ws_tool_wheel"));
  EXPECT_TRUE(host.cued("repair"));
  EXPECT_EQ(host.lines, std::vector<std::string>{"craft_1"});
}

TEST_F(BenchTest, ToolSoundsAreSpacedOut) {
  tap_card(0);
  run({{'t', 270, 524}, {'d', 340, 524}, {'d', 270, 524}});
  EXPECT_EQ(std::count(host.cues.begin(), host.cues.end(), "ws_tool_crank"), 1);
  // Touches carry no time, so the two sweeps above fall in one instant and sound once. The finger
  // is still down after the tick, which lets the next drag go on without a new tap.
  tick(0.2);
  run({{'d', 340, 524}});
  EXPECT_EQ(std::count(host.cues.begin(), host.cues.end(), "ws_tool_crank"), 2);
}

TEST_F(BenchTest, TheGestureDoesNotFailOnATableOutsideItsRange) {
  // A press outside the table starts nothing, so drags do nothing.
  tap_card(1);
  run({{'t', 270, 700}, {'d', 270, 900}});
  EXPECT_EQ(bench.finger, -1);
  EXPECT_EQ(bench.progress, 0);
  EXPECT_EQ(bench.quality, 0);
}

TEST_F(BenchTest, PressesWhileAGestureIsHeldAreSwallowed) {
  tap_card(0);
  run({{'t', 270, 524, 0}});
  tap_card(2);
  EXPECT_EQ(bench.choice, 0);
  turbo();
  // With no piece made, TURBO answers a press with a buzz, so 0 here shows that the press did not
  // even reach a refusal.
  EXPECT_EQ(bench.buzz, 0);
  // LAUNCH still works and drops the gesture.
  bench.tap(host, Workshop::LAUNCH.center(), 1);
  EXPECT_EQ(host.starts, 1);
  EXPECT_EQ(bench.finger, -1);
}

TEST_F(BenchTest, ReleasingAllLetsGoOfAnyFinger) {
  tap_card(1);
  run({{'t', 270, 420, 7}, {'d', 270, 495, 7}});
  EXPECT_EQ(bench.finger, 7);
  // No finger number is passed, so this has to work for whichever finger holds the table. The half
  // pull (75 of 150 units) springs back as it does on a normal release.
  bench.release_all(host);
  EXPECT_EQ(bench.finger, -1);
  EXPECT_EQ(bench.progress, 0);
  tap_card(2);
  EXPECT_EQ(bench.choice, 2);
}

TEST_F(BenchTest, TappingTheSelectedCardKeepsItsProgressAnotherResetsIt) {
  tap_card(0);
  // The release names no finger and so falls back to 99, the one used by the touches before it.
  // Without it the table would still be held and the card taps below would be swallowed.
  run({{'t', 270, 524}, {'d', 340, 524}, {'r'}});
  double kept = bench.progress;
  tap_card(0);
  EXPECT_EQ(bench.progress, kept);
  tap_card(1);
  EXPECT_EQ(bench.progress, 0);
  EXPECT_EQ(bench.stroke, 0);
}

TEST_F(BenchTest, TheHalvedGestureHelpUsesTheCurrentFactor) {
  host.residents = {0};
  bench.open(host);
  tap_card(0);
  run({{'t', 270, 524}, {'d', 340, 524}});
  EXPECT_NEAR(bench.progress, 1.0 / 6, 1e-9);
  // Unlike a card or TURBO, this press gets through while the crank is held, and the sweep already
  // made is kept: only the number of sweeps needed changes.
  crew(0);
  ASSERT_TRUE(bench.help.quick);
  run({{'d', 270, 524}});  // the second sweep now counts against ceil(6 x 0.5) = 3
  EXPECT_NEAR(bench.progress, 2.0 / 3, 1e-9);
  run({{'d', 340, 524}});
  EXPECT_EQ(bench.quality, 1);
  EXPECT_FALSE(bench.help.quick);  // a piece made by gesture ends the help
}

}  // namespace
}  // namespace qv::test
