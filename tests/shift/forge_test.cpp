// Forged paths, elite guards and the boss's windows, on an emptied field.
#include <gtest/gtest.h>

#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// The duel rules go into the stage JSON rather than a built trial, so a test can still change
// traits, chapter or skin before it calls bare.
json duel_stage() {
  json s = stage();
  s["shifts"]["duels"] = duels();
  return s;
}

// A bare field whose hammer already has a path. Tests that need an altered stage call bare and
// equip themselves instead.
std::unique_ptr<Trial> armed(const std::string& path, int64_t grade = 2) {
  auto m = bare(duel_stage());
  m->equip(path, grade);
  return m;
}

// Only the side is set and the rest keeps its defaults; 1 goes with the lane at positive x, -1
// with the one at negative x.
Hammer hammer_in(int64_t side) {
  Hammer h;
  h.flight_side = side;
  return h;
}

int stamps(const Trial& m, const std::string& kind) {
  int n = 0;
  for (const auto& s : m.forge.effects) n += s.kind == kind;
  return n;
}

}  // namespace

// The reach of a ring is compared in double, as `nearest` does: a walker whose
// squared distance (0.0483999997 in 32 bits) lies just inside 0.22 squared is in it.
TEST(ForgePulse, RingReachAgreesWithNearestAtTheEdge) {
  auto m = armed("giant");
  auto edge = put(*m, 0.5, 0.22, 100);
  Vec2f at = point(0.5, 0.0);
  // These two checks fix the walker between the double bound and the rounded one. Without them the
  // test could pass whichever way the reach is compared.
  ASSERT_LT(double(field_dist_sq(edge->p, at)), 0.22 * 0.22);
  ASSERT_GE(field_dist_sq(edge->p, at), float(0.22 * 0.22));  // the rounded bound misses it
  int64_t track = m->on_lane(0.5);
  EXPECT_EQ(m->nearest(at, track, {}, 0.22), edge);
  auto hits = m->forge.near_in_lane(*m, at, 0.22, track);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], edge);
}

TEST(ForgePulse, EachPathsPulse) {
  // Pulse amount: path damage 1 x hammer damage 10 x base power 1 = 10.
  {
    auto m = armed("arc");
    auto a = put(*m, 0.5, 0.5, 100), b = put(*m, 0.55, 0.55, 100), c = put(*m, 0.6, 0.6, 100);
    m->forge.pulse(*m, hammer_in(1), *a);
    EXPECT_EQ(a->hp, 100);  // the struck walker is not in its own chain
    EXPECT_EQ(b->hp, 90);
    EXPECT_EQ(c->hp, 90);
    ASSERT_EQ(stamps(*m, "arc"), 1);
    EXPECT_EQ(m->forge.effects.back().line.size(), 2u);
  }
  {
    auto m = armed("giant");
    auto near = put(*m, 0.5, 0.45, 100), deep = put(*m, 0.5, 0.55, 100);
    m->forge.pulse(*m, hammer_in(1), *near);
    // Unlike arc, giant damages the struck walker itself: 100 - 10 = 90.
    EXPECT_EQ(near->hp, 90);
    EXPECT_FLOAT_EQ(near->p.y, 0.5f);  // pushed back, but not beyond the limit
    EXPECT_FLOAT_EQ(deep->p.y, 0.55f);  // already beyond it: not moved
  }
  {
    auto m = armed("ice");
    auto w = put(*m, 0.5, 0.5, 100);
    m->forge.pulse(*m, hammer_in(1), *w);
    EXPECT_EQ(w->frozen, 1.0);
    ASSERT_EQ(m->forge.fields.size(), 1u);
    EXPECT_EQ(m->forge.fields[0].kind, "ice");
  }
  {
    auto m = armed("nova");
    // The last argument is the walker's speed. At 0.2 over a fuse of 0.5 s it covers 0.1, so the
    // field is expected at 0.5 - 0.1 = 0.4.
    auto w = put(*m, 0.5, 0.5, 100, 0, 0.2);
    m->forge.pulse(*m, hammer_in(1), *w);
    ASSERT_EQ(m->forge.fields.size(), 1u);
    EXPECT_FLOAT_EQ(m->forge.fields[0].p.y, float(0.5f - 0.2 * 0.5));  // led by the walker's speed over the fuse
  }
  {
    auto m = armed("cyclone");
    auto w = put(*m, -0.5, 0.5, 100);
    m->forge.pulse(*m, hammer_in(-1), *w);
    ASSERT_EQ(m->forge.fields.size(), 1u);
    EXPECT_FLOAT_EQ(m->forge.fields[0].p.x, -0.5f);
    // The field starts at 0.09 and not at the struck walker's depth of 0.5; only x agrees with the
    // walker.
    EXPECT_FLOAT_EQ(m->forge.fields[0].p.y, 0.09f);
  }
}

// Counted from the first pulse, the boss is held until +1 and cannot be held again before +5. The
// contacts come at 0, +2 and +4, so the one at +2 finds the hold over but the cooldown still
// running.
TEST(ForgePulse, RateLimitedButTheBossContactStillRuns) {
  auto m = armed("ice");
  m->spawn_boss();
  WalkerPtr boss = m->boss;
  boss->p = point(0.5, 0.8);
  auto w = put(*m, 0.5, 0.5, 100);
  m->forge.pulse(*m, hammer_in(1), *w);
  EXPECT_EQ(m->forge.pulses, 1);
  m->forge.pulse(*m, hammer_in(1), *boss);
  EXPECT_EQ(m->forge.pulses, 1);  // within the cadence
  EXPECT_EQ(m->forge.held_until, m->t + 1.0);
  EXPECT_EQ(m->forge.thaw_at, m->t + 5.0);
  // Saved before the clock moves, since a fresh hold at +2 would push held_until to +3.
  double held = m->forge.held_until;
  m->t += 2.0;
  m->forge.pulse(*m, hammer_in(1), *boss);  // ice holds at most once per cooldown
  EXPECT_EQ(m->forge.held_until, held);
  m->t += 2.0;
  Hammer burst = hammer_in(1);
  burst.blast = true;
  m->forge.pulse(*m, burst, *w);
  EXPECT_DOUBLE_EQ(m->forge.next_pulse, m->t + 1.0 * 2.0);  // a burst pulse waits rage_cooldown times longer
}

TEST(ForgeFields, MagnetPullsInItsFirstStepAndEvolvedEndsImplode) {
  auto m = armed("magnet");
  m->evolve();
  auto w = put(*m, 0.5, 0.5, 1000), v = put(*m, 0.6, 0.55, 1000);
  m->forge.pulse(*m, hammer_in(1), *w);
  m->forge.update(*m, Trial::STEP);
  EXPECT_FLOAT_EQ(v->p.x, 0.55f);  // half way toward the field per beat
  // The pull keeps its sign: 0.55 - 0.6 = -0.05, toward lower x. The tolerance covers the rounding
  // of 32-bit positions.
  EXPECT_NEAR(v->pull, 0.55 - 0.6, 1e-6);
  // These steps outlast the field, whose end leaves the collapse stamp. The stamp must still be in
  // the effects list when the loop stops.
  for (int i = 0; i < 70; ++i) m->forge.update(*m, Trial::STEP);
  EXPECT_TRUE(m->forge.fields.empty());
  EXPECT_EQ(stamps(*m, "collapse"), 1);
}

TEST(ForgeFields, EvolvedNovaAndIceSpawnFollowUps) {
  auto m = armed("nova");
  m->evolve();
  // With this much health the walker survives the blast, so the follow-ups come from the field
  // ending and not from a death.
  auto w = put(*m, 0.5, 0.5, 1e6);
  m->forge.pulse(*m, hammer_in(1), *w);
  for (int i = 0; i < 31; ++i) m->forge.update(*m, Trial::STEP);
  ASSERT_EQ(m->forge.fields.size(), 2u);
  EXPECT_EQ(m->forge.fields[0].kind, "child");
  EXPECT_LT(m->forge.fields[0].p.y, m->forge.fields[1].p.y);  // the nearer one first

  auto i = armed("ice");
  i->evolve();
  auto a = put(*i, 0.5, 0.5, 15), b = put(*i, 0.52, 0.5, 15), c = put(*i, 0.48, 0.5, 15);
  i->forge.pulse(*i, hammer_in(1), *a);
  // Three walkers die but only two shards appear, so the cap decides the count and not the number
  // of deaths.
  for (int k = 0; k < 61; ++k) i->forge.update(*i, Trial::STEP);
  EXPECT_TRUE(a->dead && b->dead && c->dead);
  EXPECT_EQ(i->forge.fields.size(), 2u);  // shards capped at `chains`
}

TEST(ForgeStamps, TheOldestLeaveBeyondTheCap) {
  auto m = armed("giant");
  // Two old marks, then four new ones: a cap of four must push out exactly the old pair.
  for (int k = 0; k < 6; ++k) m->forge.mark(k < 2 ? "old" : "new", point(0, 0), 0.1, 1.0);
  EXPECT_EQ(m->forge.effects.size(), 4u);
  EXPECT_EQ(stamps(*m, "old"), 0);
}

TEST(Guards, SealSoaksUntilBrokenAndBurstOrCounterBreaksAtOnce) {
  json s = duel_stage();
  s["mission"]["chapter"] = 1;  // seal 3, temper 1.5
  struct Case {
    bool counter, burst;
    double first_damage;
  };
  for (Case c : {Case{false, false, 5.0}, Case{true, false, 10.0}, Case{false, true, 10.0}}) {
    auto m = bare(s);
    m->equip("ice", 2);
    // Set directly, so the case does not depend on which guards ice really counters.
    m->forge.counter = c.counter;
    if (c.burst) m->boost = 1.0;
    auto g = put(*m, 0.5, 0.8, 100);
    // Kind and elite have to be in place before recruit, which gives the guard its seal and skill.
    g->kind = 0;
    g->elite = true;
    m->forge.recruit(*m, g);
    EXPECT_EQ(g->seal, 3);
    EXPECT_EQ(g->skill, "rock");
    m->hurt(g, 10);
    EXPECT_DOUBLE_EQ(100 - g->hp, c.first_damage);
    // A loss of 5 means the seal took half the hit and still holds, so the guard keeps walking; a
    // loss of 10 means it broke on this very hit.
    EXPECT_EQ(g->action, c.first_damage == 10.0 ? "broken" : "approach");
  }
}

TEST(Guards, RoarDrivesTheLaneForwardButSparesFrozenAndNearWalkers) {
  auto m = bare(duel_stage());
  auto g = put(*m, 0.5, 0.5, 100);
  g->kind = 3;
  g->elite = true;
  m->forge.recruit(*m, g);
  // Each bystander differs from deep in one respect: frozen by its freeze, near by its depth,
  // other by its lane. If one of them moves, the failing line names the rule that broke.
  auto deep = put(*m, 0.6, 0.9, 10), frozen = put(*m, 0.6, 0.9, 10), near = put(*m, 0.6, 0.3, 10),
       other = put(*m, -0.6, 0.9, 10);
  frozen->frozen = 5;
  EXPECT_EQ(m->forge.advance_guard(*m, *g, 0.5), 0.25);  // winding up
  EXPECT_EQ(g->action, "tell");
  // A zero step leaves the wind-up where it was, so it takes the second 0.5 below to reach the
  // release.
  EXPECT_EQ(m->forge.advance_guard(*m, *g, 0.0), 0.25);  // a frozen guard's d is 0
  m->forge.advance_guard(*m, *g, 0.5);
  EXPECT_EQ(g->action, "release");
  EXPECT_FLOAT_EQ(deep->p.y, 0.9f - 0.1f);
  EXPECT_FLOAT_EQ(frozen->p.y, 0.9f);
  EXPECT_FLOAT_EQ(near->p.y, 0.3f);
  EXPECT_FLOAT_EQ(other->p.y, 0.9f);
}

TEST(Boss, ShellCracksOnTheHitThatStillUsesTheShellFactor) {
  for (bool counter : {false, true}) {
    auto m = bare(duel_stage());
    m->equip("ice", 2);
    m->t = 60;
    m->spawn_boss();
    WalkerPtr b = m->boss;
    // The state is worked out in move_boss, so it has to run once before the hits for the shell to
    // be up.
    m->forge.move_boss(*m, *b, Trial::STEP);
    m->forge.counter = counter;
    EXPECT_EQ(m->forge.boss_state, "shell");
    EXPECT_EQ(m->boss_hint, "同道连砸，打碎岩壳！");
    int hits = counter ? 2 : 4;  // break_bonus 2 with a countering path
    for (int k = 0; k < hits; ++k) {
      double before = b->hp;
      m->hurt(b, 10);
      // Still 5 a hit with a countering path: the counter halves the number of hits needed and
      // does not raise the damage.
      EXPECT_DOUBLE_EQ(before - b->hp, 10 * 0.5);  // path strength 1 x shell armour 0.5
    }
    EXPECT_EQ(m->forge.boss_state, "weak");
    // Once cracked, the same hit of 10 counts double, four times what it did through the shell.
    double before = b->hp;
    m->hurt(b, 10);
    EXPECT_DOUBLE_EQ(before - b->hp, 20);
    // The clock has not moved, so the phase is still the shell's; the crack must be remembered for
    // the state not to turn back.
    m->forge.move_boss(*m, *b, Trial::STEP);
    EXPECT_EQ(m->forge.boss_state, "weak");  // stays cracked for the cycle
    m->t += 10;
    m->forge.move_boss(*m, *b, Trial::STEP);
    EXPECT_EQ(m->forge.boss_state, "shell");  // a new cycle brings the shell back
  }
}

TEST(Boss, EachPathsFactorFollowsItsWindowOrTheBossHealth) {
  // Distinct factors, so a path reading another path's trait shows.
  json s = duel_stage();
  s["modes"][0]["skin"] = 3;  // a kind without shell or devour windows at this phase
  json& traits = s["shifts"]["duels"]["traits"];
  traits["cyclone"]["exposed"] = 1.7;
  traits["ice"]["fracture"] = 1.9;
  traits["giant"]["crush"] = 2.3;
  traits["giant"]["execute_at"] = 0.3;
  // Most rows expecting 1.0 switch on conditions that belong to other paths. Cyclone at share 0.1
  // while held, for example, would earn both the ice and the giant factor, yet must get neither.
  struct Case {
    const char* path;
    double share;  // the boss's health share
    bool exposed, held;
    double factor;
  } cases[] = {
      {"cyclone", 1.0, true, false, 1.7},  {"cyclone", 1.0, false, false, 1.0}, {"cyclone", 0.1, false, true, 1.0},
      {"ice", 1.0, false, true, 1.9},      {"ice", 1.0, false, false, 1.0},     {"ice", 0.1, true, false, 1.0},
      {"giant", 0.3, false, false, 2.3},   {"giant", 0.05, false, false, 2.3},  {"giant", 0.31, false, false, 1.0},
      {"giant", 1.0, true, true, 1.0},     {"arc", 0.1, true, true, 1.0},       {"magnet", 0.1, true, true, 1.0},
      {"nova", 0.1, true, true, 1.0},
  };
  for (const Case& c : cases) {
    auto m = bare(s);
    m->equip(c.path, 2);
    m->t = 62;
    m->spawn_boss();
    Walker& b = *m->boss;
    m->forge.move_boss(*m, b, Trial::STEP);
    ASSERT_EQ(m->forge.boss_state, "") << c.path;
    // Both windows are closed and health is full here, so no path's factor can slip into the plain
    // value.
    m->forge.exposed_until = m->forge.held_until = m->t - 1;
    double plain = m->forge.scale_damage(*m, 1.0);  // the path's strength alone
    ASSERT_GT(plain, 0) << c.path;
    // Health drops only after the plain value is taken. Execution includes its threshold: 0.3
    // counts, 0.31 does not.
    b.hp = b.max * c.share;
    m->forge.exposed_until = c.exposed ? m->t + 1 : m->t - 1;
    m->forge.held_until = c.held ? m->t + 1 : m->t - 1;
    // Dividing by the plain value cancels the path's own strength and leaves the factor alone.
    EXPECT_DOUBLE_EQ(m->forge.scale_damage(*m, 1.0) / plain, c.factor)
        << c.path << " at " << c.share << (c.exposed ? " exposed" : "") << (c.held ? " held" : "");
  }
}

TEST(Boss, PatternWindowsByKind) {
  struct Case {
    int64_t kind;
    double phase;
    const char* state;
  };
  for (Case c : {Case{4, 3.5, "dash"}, Case{4, 4.5, "weak"}, Case{5, 5.5, "devour"}, Case{7, 4.5, "swap"},
                 Case{7, 6.0, "weak"}, Case{2, 1.0, "inhale"}, Case{2, 5.0, "weak"}, Case{3, 8.0, "sleep"},
                 Case{3, 2.0, ""}}) {
    json s = duel_stage();
    s["modes"][0]["skin"] = c.kind;
    auto m = bare(s);
    // The boss spawns at this same moment, so the phase comes from the night's clock and not from
    // the time since it entered.
    m->t = 60 + c.phase;
    m->spawn_boss();
    m->forge.move_boss(*m, *m->boss, Trial::STEP);
    EXPECT_EQ(m->forge.boss_state, c.state) << "kind " << c.kind << " at " << c.phase;
    // A positive danger stands for the quake warning. The clock stays put, so the same window is
    // open and only the hint has to go.
    m->danger = 1;
    m->forge.move_boss(*m, *m->boss, Trial::STEP);
    EXPECT_EQ(m->boss_hint, "");  // no hint during a quake warning
  }
}

TEST(Boss, KindEightSleepsOnlyAfterAQuakeSinceItEntered) {
  json s = duel_stage();
  s["modes"][0]["skin"] = 8;
  auto m = bare(s);
  m->t = 60;
  m->quake = 1;  // a quake before the boss
  // The boss enters with the count at 1, which becomes its baseline; the rise to 2 further down is
  // what puts it to sleep.
  m->spawn_boss();
  m->forge.move_boss(*m, *m->boss, Trial::STEP);
  EXPECT_EQ(m->forge.boss_state, "");
  m->t = 65;
  m->quake = 2;
  m->forge.move_boss(*m, *m->boss, Trial::STEP);
  EXPECT_EQ(m->forge.boss_state, "sleep");
  // The count is still 2, so a quake that has been slept off does not start another sleep.
  m->t = 68.5;
  m->forge.move_boss(*m, *m->boss, Trial::STEP);
  EXPECT_EQ(m->forge.boss_state, "");
}
