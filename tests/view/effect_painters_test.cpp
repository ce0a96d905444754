// The gear-path and ink painters read back from a recording canvas: ring point
// counts, the impact budget and the kinds that keep their marks past it, the
// guards' signal switches, the boss's marks, the ornament, and the ink marks'
// squash, safety colours and badge.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "shift/trial.h"
#include "recording_deck.h"
#include "view/forge_fx.h"
#include "view/ink_fx.h"

namespace qv {
namespace {

using Canvas = RecordingDeck;

// The painters read the trial s and draw into cv, and the checks then look at the recorded
// commands. GoogleTest builds a new fixture for each test, so changes to s last within one test
// only.
class PainterTest : public ::testing::Test {
 protected:
  // Paints once and hands back the canvas's command list. The stored callback refers to the
  // caller's function object, which usually ends with that statement, so draw again through record
  // rather than by calling redraw alone. Read the returned list, and any pointer into it, before
  // the next recording.
  const std::vector<DrawCmd>& record(const std::function<void(Canvas&)>& paint, bool reduced = false) {
    cv.paint = [&, reduced](Canvas& c) {
      // Set inside the callback so the flag is in place before the painter runs. With the default
      // argument, each recording also turns reduced detail off again.
      c.reduced17 = reduced;
      paint(c);
    };
    cv.redraw();
    return cv.draw_list();
  }
  // Counts in the latest recording, so a record call has to come first.
  int count(const std::function<bool(const DrawCmd&)>& pred) const {
    int n = 0;
    for (const DrawCmd& c : cv.draw_list()) n += pred(c);
    return n;
  }
  // Age 0.1 of a life of 0.5 puts the impact a fifth of the way through, alive and already under
  // way.
  static Forge::Stamp stamp(const std::string& kind, float x = 0.3f, float z = 0.4f) {
    Forge::Stamp f;
    f.kind = kind;
    f.p = {x, z};
    f.r = 0.1;
    f.age = 0.1;
    f.life = 0.5;
    return f;
  }
  // Its uid matches the key 7 under which the tests file it. Seal 2 and phase 0.5 are defaults
  // that should show a signal; tests override what they vary.
  static WalkerPtr guard(const std::string& skill, const std::string& action, float z = 0.5f) {
    auto w = std::make_shared<Walker>();
    w->uid = 7;
    w->p = {0.4f, z};
    w->seal = 2;
    w->skill = skill;
    w->action = action;
    w->phase = 0.5;
    return w;
  }

  Canvas cv;
  Trial s;
};

TEST_F(PainterTest, RingPointsGrowWithLengthWithinTheirBounds) {
  struct Case {
    bool reduced;
    float r, width, sweep;
    int points;
  } cases[] = {
      {false, 10, 2, 0.5f, 5},            // short arcs still get 5
      {false, 100, 2, 1.0f, 11},          // ceil(1 * 100 * 0.104)
      {false, 120, 2, ForgeFx::TAU, 32},  // capped
      {true, 120, 2, ForgeFx::TAU, 17},   // capped lower when reduced
      {false, 0.9f, 2, 1, 0},             // too small
      {false, 50, 0.01f, 1, 0},           // too thin
      {false, 50, 2, 0.001f, 0},          // no sweep
      {false, 50, 2, -2.0f, 11},          // a negative sweep counts by its size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ForgeFx::ring_points(c.reduced, c.r, c.width, c.sweep), c.points) << c.r << " " << c.sweep;
    // Draws the same arc for real, so the computed point count and the emitted command can't drift
    // apart.
    const auto& l = record([&](Canvas& h) { ForgeFx::ring(h, {200, 300}, c.r, ForgeFx::SUN, c.width, c.sweep); },
                           c.reduced);
    // Zero points must mean no command at all, not an empty one. The assert also protects the l[0]
    // reads below.
    ASSERT_EQ(l.size(), c.points ? 1u : 0u);
    if (c.points) {
      // Segments are the gaps between points: 11 points make 10 segments.
      EXPECT_EQ(l[0].segments + 1, c.points);
      EXPECT_EQ(l[0].antialiased, !c.reduced);
    }
  }
}

TEST_F(PainterTest, ImpactsBeyondTheBudgetShrinkExceptTheKeptKinds) {
  for (bool reduced : {false, true}) {
    const int budget = reduced ? ForgeFx::REDUCED_IMPACT_BUDGET : ForgeFx::IMPACT_BUDGET;
    // How many commands one impact draws when it is the only one.
    auto alone = [&](const std::string& kind) {
      s.forge.effects = {stamp(kind)};
      return int(record([&](Canvas& h) { ForgeFx::impacts(h, s); }, reduced).size());
    };
    const int giant = alone("giant"), plate = alone("plate"), crack = alone("crack");
    // The shrunken form is two commands, so a full giant must draw more than that for the
    // comparison to show anything.
    ASSERT_GT(giant, 2);
    for (const std::string kind : {"giant", "plate", "crack"}) {
      // Giants use up the whole budget, which leaves the impact pushed next as the first one past
      // it.
      s.forge.effects.assign(size_t(budget), stamp("giant"));
      s.forge.effects.push_back(stamp(kind));
      int total = int(record([&](Canvas& h) { ForgeFx::impacts(h, s); }, reduced).size());
      // The giants within the budget draw in full, so subtracting their share leaves just the
      // commands of the last impact.
      int last = total - budget * giant;
      if (kind == "giant") {
        EXPECT_EQ(last, 2) << "the impact past the budget is a ring and a dot";
      }
      if (kind == "plate") {
        EXPECT_EQ(last, plate) << "a plate keeps its marks";
      }
      if (kind == "crack") {
        EXPECT_EQ(last, crack) << "a crack keeps its marks";
      }
    }
  }
  // An impact without a life draws nothing.
  s.forge.effects = {stamp("nova")};
  s.forge.effects[0].life = 0;
  EXPECT_TRUE(record([&](Canvas& h) { ForgeFx::impacts(h, s); }).empty());
}

TEST_F(PainterTest, SunderCrossesASecondSlashOnlyWhenItCounters) {
  s.forge.color = Color::rgb(0x44ff88);
  // Each call starts from a new stamp, so only the counter flag differs between the two counts.
  auto slashes = [&](bool counter) {
    s.forge.effects = {stamp("sunder")};
    s.forge.effects[0].counter = counter;
    record([&](Canvas& h) { ForgeFx::impacts(h, s); });
    return count([](const DrawCmd& c) { return c.kind == DrawKind::Line; });
  };
  EXPECT_EQ(slashes(false), 1);
  EXPECT_EQ(slashes(true), 2);
  // Countering shards take the path colour, else the sun colour.
  record([&](Canvas& h) { ForgeFx::impacts(h, s); });
  // The effect left by slashes(true) is still in the forge, so this recording shows a countering
  // hit. Only the red channel is compared, which leaves the shards free to differ in alpha.
  EXPECT_GT(count([&](const DrawCmd& c) { return c.kind == DrawKind::Polygon && c.color.r == s.forge.color.r; }), 0);
}

TEST_F(PainterTest, GuardSignalsFollowSealDepthAndAction) {
  struct Case {
    std::string skill, action;
    int64_t seal;
    float depth;
    bool shown;
  } cases[] = {
      {"ram", "approach", 2, 0.5f, true}, {"ram", "approach", 0, 0.5f, false}, {"ram", "approach", 2, 0.97f, false},
      {"ram", "approach", 2, 0.96f, true},
  };
  // The cases pin two limits: a guard with seal 0 gives no signal, and depth 0.96 still shows
  // while 0.97 does not.
  for (const Case& c : cases) {
    s.forge.guards.clear();
    s.forge.guards[7] = guard(c.skill, c.action, c.depth);
    s.forge.guards[7]->seal = c.seal;
    EXPECT_EQ(record([&](Canvas& h) { ForgeFx::guard_signals(h, s); }).empty(), !c.shown) << c.seal << " " << c.depth;
  }
  // A ram guard's two upward speed lines show only while it launches.
  auto sun_lines = [&](const std::string& action) {
    s.forge.guards.clear();
    s.forge.guards[7] = guard("ram", action);
    record([&](Canvas& h) { ForgeFx::guard_signals(h, s); });
    return count([](const DrawCmd& c) {
      return c.kind == DrawKind::Line && c.width == 4 && c.color == ForgeFx::SUN.with_alpha(0.84f);
    });
  };
  EXPECT_EQ(sun_lines("release"), 2);
  EXPECT_EQ(sun_lines("tell"), 0);
  // A rock guard's signal sits at mid-body height, lower than the others'.
  auto centre = [&](const std::string& skill) {
    s.forge.guards.clear();
    s.forge.guards[7] = guard(skill, "approach");
    const auto& l = record([&](Canvas& h) { ForgeFx::guard_signals(h, s); });
    return l.front().points[0].y;
  };
  EXPECT_GT(centre("rock"), centre("roar"));
}

TEST_F(PainterTest, CycloneFieldsFadeInTheirLastFifthAndTwinWhenEvolved) {
  Forge::Field f;
  f.kind = "cyclone";
  f.p = {0.2f, 0.5f};
  f.r = 0.1;
  f.span = 2;
  // Returns the alpha of the first coil stroke, told by its width of 2.7, or 0 if none was drawn.
  // With a span of 2 the fade starts at 1.6, so age 1.8 gives (2 - 1.8) / 0.4 = 0.5.
  auto alpha = [&](double age) {
    f.age = age;
    s.forge.fields = {f};
    const auto& l = record([&](Canvas& h) { ForgeFx::fields(h, s); });
    for (const DrawCmd& c : l)
      if (c.kind == DrawKind::Polyline && c.width == 2.7f) return c.color.a;
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(alpha(0.5), 1);
  EXPECT_FLOAT_EQ(alpha(1.6), 1);
  EXPECT_NEAR(alpha(1.8), 0.5, 1e-4);
  EXPECT_NEAR(alpha(2.0), 0, 1e-4);
  // Evolved: two cyclones either side, coils in opposite senses.
  s.forge.spec.dual_gap = 0.2;
  auto coils = [&](bool evolved) {
    s.evolved = evolved;
    // Called for the recording it leaves behind; the returned alpha is not needed.
    alpha(0.5);
    return count([](const DrawCmd& c) { return c.kind == DrawKind::Polyline && c.width == 2.7f; });
  };
  EXPECT_EQ(coils(false), 5);
  EXPECT_EQ(coils(true), 10);
  s.evolved = false;
  alpha(0.5);
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Polyline && c.width == 8; }), 5);
  // Reuses the field that alpha(0.5) left in the forge, now at reduced detail.
  record([&](Canvas& h) { ForgeFx::fields(h, s); }, true);
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Polyline && c.width == 8; }), 0)
      << "reduced detail drops the soft under-strokes";
  // Every polyline is counted here, since no under-strokes remain: five coils become three, half
  // rounded up.
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Polyline; }), 3) << "and halves the coils";
}

TEST_F(PainterTest, BossMarksStopWhenClearedAndSwapPointsAcross) {
  s.boss = std::make_shared<Walker>();
  s.boss->big = true;
  s.boss->p = {0.5f, 0.6f};
  // Time 1 lies before burn_until at 5, so the burn is running through the whole test, including
  // the cleared check at the end.
  s.t = 1;
  s.forge.burn_until = 5;
  s.forge.boss_state = "swap";
  s.forge.boss_meter = 0.9;  // not the side: the marker must not follow it
  const auto& l = record([&](Canvas& h) { ForgeFx::boss_fx(h, s); });
  ASSERT_FALSE(l.empty());
  // The arrow: a three-point polyline whose tip points toward -side (the boss stands right).
  const DrawCmd* arrow = nullptr;
  const DrawCmd* marker = nullptr;
  // These pointers reach into the recorded list, so they are used up before the boss is moved and
  // recorded again.
  for (const DrawCmd& c : l) {
    if (c.kind == DrawKind::Polyline && c.points.size() == 3) arrow = &c;
    if (c.kind == DrawKind::Arc && c.color == ForgeFx::PINK) marker = &c;
  }
  ASSERT_TRUE(arrow && marker);
  // 270 is the middle of the view, the same centre line the badge limits 29 and 511 are symmetric
  // about.
  EXPECT_LT(marker->points[0].x, 270) << "the marker stands over the lane opposite the boss";
  EXPECT_LT(arrow->points[1].x, arrow->points[0].x) << "the arrow points left, toward that lane";
  // With the boss on the left, the marker has to change to the right half.
  s.boss->p.x = -0.5f;
  record([&](Canvas& h) { ForgeFx::boss_fx(h, s); });
  for (const DrawCmd& c : cv.draw_list())
    if (c.kind == DrawKind::Arc && c.color == ForgeFx::PINK) {
      EXPECT_GT(c.points[0].x, 270);
    }

  // Burn and swap state stay set, so the cleared flag alone must silence the painter.
  s.cleared = true;
  EXPECT_TRUE(record([&](Canvas& h) { ForgeFx::boss_fx(h, s); }).empty()) << "a running burn draws nothing once cleared";
}

TEST_F(PainterTest, OrnamentOnlyOnOutwardLeadHammers) {
  s.forge.active = true;
  s.forge.color = Color::rgb(0x70f9ff);
  s.path_id = "ice";
  Hammer a;
  a.lead = true;
  EXPECT_FALSE(record([&](Canvas& h) { ForgeFx::stamp(h, s, {270, 500}, a, 20); }).empty());
  // The hammer is still a lead one, so the return flight by itself has to suppress the ornament.
  a.back = true;
  EXPECT_TRUE(record([&](Canvas& h) { ForgeFx::stamp(h, s, {270, 500}, a, 20); }).empty());
  a.back = false;
  a.lead = false;
  EXPECT_TRUE(record([&](Canvas& h) { ForgeFx::stamp(h, s, {270, 500}, a, 20); }).empty());
  a.lead = true;
  const auto& l = record([&](Canvas& h) { ForgeFx::stamp(h, s, {270, 500}, a, 20); }, true);
  ASSERT_EQ(l.size(), 2u) << "reduced: two plain arcs";
  EXPECT_FLOAT_EQ(l[0].radius, 20 * 1.38f);
}

// --- ink -----------------------------------------------------------------------------

class InkPainterTest : public PainterTest {
 protected:
  // Gives every ink test a mark radius of 0.3 and a player lane of -0.5, but no targets, so
  // nothing is under way until a test adds some.
  void SetUp() override {
    s.ink.rules = {{"radius", 0.3}};
    s.lane = -0.5;
    s.ink.origin = {0.4f, 0.9f};
  }
  // Replaces all targets with a single mark at x and stands a caster on the ink's origin. To test
  // a fork, add the second target after this call.
  void charge_at(double x, double phase) {
    s.ink.targets = {x};
    s.ink.caster = std::make_shared<Walker>();
    s.ink.caster->p = {0.4f, 0.9f};
    s.ink.charge = phase;
  }
  // Finds the badge by its exact radius and colour, or returns null. The pointer belongs to the
  // latest recording.
  const DrawCmd* badge() const {
    for (const DrawCmd& c : cv.draw_list())
      if (c.kind == DrawKind::Circle && c.radius == 15 && c.color == InkFx::HOT) return &c;
    return nullptr;
  }
};

TEST_F(InkPainterTest, NothingWithoutAVolley) {
  EXPECT_TRUE(record([&](Canvas& h) { InkFx::draw(h, s); }).empty());
}

TEST_F(InkPainterTest, MarkRingsAreSquashedStrokesAndAll) {
  charge_at(-0.5, 0.25);
  record([&](Canvas& h) { InkFx::draw(h, s); });
  std::vector<const DrawCmd*> rings;
  for (const DrawCmd& c : cv.draw_list())
    if (c.kind == DrawKind::Arc && c.segments + 1 == 38) rings.push_back(&c);
  ASSERT_EQ(rings.size(), 3u);
  // The rule radius scaled to canvas units: 0.3 * 210 = 63.
  const float R = 0.3f * 210;
  for (const DrawCmd* c : rings) {
    // The squash lives in the command's transform, so the renderer squashes the
    // stroke width with the circle.
    EXPECT_FLOAT_EQ(c->xf.d, InkFx::SQUASH);
    EXPECT_FLOAT_EQ(c->xf.a, 1);
    // A squash about the mark leaves its centre where it was; one about the canvas origin would
    // pull y upward.
    Vec2 centre = c->xf.apply(c->points[0]);
    EXPECT_NEAR(centre.y, c->points[0].y, 1e-3) << "squashed about the mark itself";
  }
  EXPECT_FLOAT_EQ(rings[0]->radius, R);
  // At charge 0.25 the factor is 1.52 - 0.13 = 1.39, so the ring is about 87.6 wide in radius; at
  // full charge it would shrink to R.
  EXPECT_FLOAT_EQ(rings[2]->radius, R * (1.52f - 0.52f * 0.25f)) << "the white ring closes in with the charge";
  // Everything after the rings is back in the canvas's own frame.
  EXPECT_TRUE(cv.draw_list().back().xf.is_identity());
  // The charge ring over the caster: a 44-point circle and the charge arc.
  int charge_rings = count([](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.segments + 1 == 44; });
  EXPECT_EQ(charge_rings, 2);
}

TEST_F(InkPainterTest, ThreatenedMarksAreHotWithABadgeKeptOnScreen) {
  struct Case {
    double lane, x;
    bool safe;
  } cases[] = {{-0.5, -0.5, false}, {-0.5, 0.5, true}, {-0.5, -0.25, false}, {0.9, 0.9, false}};
  // A mark threatens when the lane lies within the 0.3 radius: -0.5 against -0.25 is 0.25 away and
  // hot, against 0.5 it is 1.0 away and safe. Lane 0.9 tries the badge near the screen edge.
  for (const Case& c : cases) {
    s.lane = c.lane;
    charge_at(c.x, 0.5);
    record([&](Canvas& h) { InkFx::draw(h, s); });
    const DrawCmd* b = badge();
    EXPECT_EQ(b == nullptr, c.safe) << c.lane << " " << c.x;
    if (b) {
      // The badge's radius is 15, so a centre between 29 and 511 keeps the whole circle in view
      // with 14 units to spare.
      EXPECT_GE(b->points[0].x, 29);
      EXPECT_LE(b->points[0].x, 511);
    }
    // Dashes in hot pink when threatened, pale when safe.
    Color dash = c.safe ? InkFx::RIM : InkFx::HOT;
    EXPECT_GT(count([&](const DrawCmd& d) { return d.kind == DrawKind::Line && d.width == 2.8f && d.color == dash; }), 0);
  }
  // A fork judges each mark by itself: two beams, one badge.
  s.lane = -0.5;
  charge_at(-0.5, 0.5);
  s.ink.targets.push_back(0.5);
  record([&](Canvas& h) { InkFx::draw(h, s); });
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Circle && c.radius == 15 && c.color == InkFx::HOT; }), 1);
  // Both beams match on HOT's red, the safe mark's too, so this counts beams and says nothing
  // about the threat.
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Polygon && c.points.size() == 4 && c.color.r == InkFx::HOT.r && c.color.a < 0.3f; }), 2);
}

TEST_F(InkPainterTest, ThrownBlobsGrowOnTheWayAndTrailsStayBehindTheSource) {
  s.ink.targets = {-0.5};
  s.ink.shots = {Ink::Shot{-0.5, {}, 0.02}};
  // Blobs leave from 34 units above the caster's projected origin and aim 57 above the mark; both
  // offsets must agree with the painter for the direction below to hold.
  const Vec2 source = cv.project({0.4f, 0.9f}) - Vec2{0, 34};
  record([&](Canvas& h) { InkFx::draw(h, s); });
  const Vec2 goal = cv.at(-0.5f, 0) - Vec2{0, 57};
  const Vec2 dir = (goal - source) / (goal - source).length();
  for (const DrawCmd& c : cv.draw_list())
    if (c.kind == DrawKind::Circle && c.color.r == InkFx::HOT.r && c.color.a < 1) {
      // The dot product measures how far a trail point lies along the flight line, and a negative
      // value is behind the source. The small tolerance absorbs float rounding.
      EXPECT_GE((c.points[0] - source).dot(dir), -1e-3) << "a trail point behind the source";
    }
  // Recovers the blob's radius from its core, drawn at 0.68 of it: a core of 10.88 means 16, and
  // one of 17 means 25. Gives 0 if no core was drawn.
  auto blob_radius = [&](double u) {
    s.ink.shots[0].u = u;
    record([&](Canvas& h) { InkFx::draw(h, s); });
    float r = 0;
    for (const DrawCmd& c : cv.draw_list())
      if (c.kind == DrawKind::Circle && c.color == InkFx::CORE) r = c.radius / 0.68f;
    return r;
  };
  EXPECT_NEAR(blob_radius(0), 16, 1e-3);
  EXPECT_NEAR(blob_radius(1), 25, 1e-3);
  // The shot stays in the list, so clearing the targets alone must stop the drawing.
  s.ink.targets.clear();  // called off or landed
  EXPECT_TRUE(record([&](Canvas& h) { InkFx::draw(h, s); }).empty());
}

}  // namespace
}  // namespace qv
