// Kills and score, rage and burst, shields and the aid kit, moonquakes, prop
// hits, the module pick, gear and cargo.
#include "shift/trial.h"

#include <gtest/gtest.h>

#include "platform/json_util.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

// The chain is raised before the kill is paid, so kill i earns 10 plus i / 10 in whole numbers:
// kill 9 pays 10, kill 10 pays 11 and kill 25 pays 12. The bonus stops at 10, which this run of 25
// does not reach. Each walker has 1 hp and takes 5, and the surplus changes neither score nor
// count.
TEST(Kills, ChainScoresAndTheBoss) {
  auto m = bare();
  for (int i = 1; i <= 25; ++i) {
    int64_t before = m->points;
    m->hurt(put(*m, -0.5, 0.5, 1), 5);
    EXPECT_EQ(m->points - before, 10 + std::min(10, i / 10)) << i;
  }
  EXPECT_EQ(m->chain, 25);
  EXPECT_EQ(m->longest, 25);
  EXPECT_EQ(m->kos, 25);
  EXPECT_EQ(m->album_counts[0], 25);
  WalkerPtr boss = put(*m, 0, 1.02, 50);
  // The boss is built by hand and needs both marks: `big` on the walker itself and `m->boss`
  // pointing at the same record. Its 50 hp are split 49 + 1, so the first call runs the surviving
  // path and the second the lethal one.
  boss->big = true;
  boss->kind = 8;
  m->boss = boss;
  m->boss_hint = "x";
  m->events.clear();
  m->hurt(boss, 49);
  EXPECT_FALSE(boss->dead);
  EXPECT_EQ(boss->stagger, 0.0);  // the boss does not recoil
  EXPECT_EQ(boss->flash, 0.074);
  m->hurt(boss, 1);
  EXPECT_TRUE(m->cleared);
  EXPECT_EQ(m->boss_hint, "");
  // The list was cleared before the 49 damage, so a hit that does not kill leaves no event here.
  // POP has to come before CROWN.
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->events[0].kind, EventKind::POP);
  EXPECT_TRUE(std::get<bool>(m->events[0].data));
  EXPECT_EQ(m->events[1].kind, EventKind::CROWN);
  m->hurt(boss, 1);  // a dead record takes nothing
  EXPECT_EQ(m->kos, 26);
}

TEST(Kills, ChainResetsOnAShieldHitAndAfterAQuietSpell) {
  auto m = bare();
  // A long `shot_cd` keeps the volley from throwing during the ticks below, since a kill by a
  // hammer would lengthen the chain. Many tests here use it for the same reason.
  m->shot_cd = 99;
  m->hurt(put(*m, -0.5, 0.5, 1), 5);
  m->hurt(put(*m, -0.5, 0.5, 1), 5);
  m->take_hit(point(0, 0), 1, "x");
  // A hit breaks the running chain but not the record: two kills leave `longest` at 2, and the
  // single kill after the hit does not lower it.
  EXPECT_EQ(m->chain, 0);
  EXPECT_EQ(m->longest, 2);
  m->hurt(put(*m, -0.5, 0.5, 1), 5);
  for (int i = 0; i < 101; ++i) m->tick(Trial::STEP);  // 1.68 s without a kill
  EXPECT_EQ(m->chain, 1);
  // A step is about 1/60 s, so these two bring the quiet time to about 1.72 s. The limit lies
  // between that and the 1.68 s that still kept the chain. Allowing two steps keeps the check
  // clear of rounding at the boundary.
  m->tick(Trial::STEP);
  m->tick(Trial::STEP);
  EXPECT_EQ(m->chain, 0);
}

// Each row breaks one condition and meets the other two: a meter just under 100, a boost still
// running, a trial already decided.
TEST(Burst, Refusals) {
  struct Case {
    double energy, boost;
    const char* result;
  } cases[] = {{99.9, 0, ""}, {100, 1, ""}, {100, 0, "win"}};
  for (const Case& c : cases) {
    auto m = bare();
    m->energy = c.energy;
    m->boost = c.boost;
    m->result = c.result;
    // A weak walker stands within reach, so a burst that wrongly went off would show as an event.
    // A refusal must also leave the meter unspent.
    put(*m, -0.5, 0.2, 1);
    EXPECT_FALSE(m->burst());
    EXPECT_EQ(m->blasts, 0);
    EXPECT_EQ(m->energy, c.energy);
    EXPECT_TRUE(m->events.empty());
  }
}

TEST(Burst, ClearsTheNearLaneAfterItsEventWithoutRefillingTheMeter) {
  auto m = bare();
  m->energy = 100;
  // Three walkers with equal hp isolate the reach: `near` and `far` differ in depth alone, `near`
  // and `other` in lane alone. The cut lies somewhere between depth 0.3 and 0.5. The boss stands
  // where `near` does, but its 500 hp outlast the blow.
  WalkerPtr near = put(*m, -0.5, 0.3, 50), far = put(*m, -0.5, 0.5, 50), other = put(*m, 0.5, 0.3, 50);
  WalkerPtr boss = put(*m, -0.5, 0.3, 500);
  boss->big = true;
  EXPECT_TRUE(m->burst());
  EXPECT_EQ(m->blasts, 1);
  EXPECT_EQ(m->boost, 5.0);
  // Exactly 0 although `near` died: a kill made by the burst itself pays nothing into the meter,
  // otherwise one burst would help to fund the next.
  EXPECT_EQ(m->energy, 0.0);
  EXPECT_TRUE(near->dead);
  EXPECT_FALSE(far->dead);
  EXPECT_FALSE(other->dead);
  EXPECT_FALSE(boss->dead);
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->events[0].kind, EventKind::BURST);
  EXPECT_EQ(m->events[1].kind, EventKind::POP);
  EXPECT_EQ(m->rounds(), 6);  // at least `angry` hammers while it runs
}

TEST(Shields, ASecondBreachWithinProtectionCostsNoShieldButLeaks) {
  auto m = bare();
  // The first breach takes a shield, 5 to 4, and starts the protection. No tick runs in between,
  // so the second falls wholly inside it: the leak is counted, but there is no second "ouch".
  m->breach(put(*m, -0.5, 0.05));
  m->breach(put(*m, -0.5, 0.05));
  EXPECT_EQ(m->hp, 4);
  EXPECT_EQ(m->leaks, 2);
  EXPECT_EQ(count(*m, "ouch"), 1);
  EXPECT_EQ(m->invincible, 1.0);
}

TEST(Shields, TheAidKitFiresOnceAndGuardsAgainstQuakes) {
  json s = stage();
  s["mission"]["quakes"] = {1.0};
  s["mission"]["safe"] = {1};  // the left lane, hers, is hit
  auto m = bare(s);
  // The cargo table is set on the class, not on one trial, and has to be in place before
  // `apply_cargo` uses it. The fifth flag loads the aid kit.
  Trial::use_cargo(cargo());
  ASSERT_TRUE(m->apply_cargo({0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(m->aid_ready);
  // With one shield left, a hit of 1 would end the trial. The kit steps in instead: shields go to
  // 3, no result is set, and DODGE with a message replaces the "ouch".
  m->hp = 1;
  m->take_hit(point(0, 0), 1, "护盾 -1");
  EXPECT_EQ(m->result, "");
  EXPECT_EQ(m->hp, 3);
  EXPECT_TRUE(m->aid_used);
  EXPECT_FALSE(m->aid_ready);
  EXPECT_EQ(m->invincible, 2.5);
  EXPECT_EQ(count(*m, "ouch"), 0);
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->events[0].kind, EventKind::DODGE);
  EXPECT_EQ(std::get<EventText>(m->events[1].data), "急救包生效！护盾恢复至 3");
  // No tick has run yet, so the clock starts here. The quake at 1.0 s finds about 1.5 of the 2.5 s
  // of protection left.
  m->shot_cd = 99;
  while (m->quake == 0) m->tick(Trial::STEP);
  EXPECT_EQ(m->hp, 3);  // the quake came inside the kit's protection
  // Ending the protection by hand makes the same hit land again. The kit is spent, so this time
  // the trial ends.
  m->invincible = 0;
  m->hp = 1;
  m->take_hit(point(0, 0), 1, "护盾 -1");
  EXPECT_EQ(m->result, "breach");
}

TEST(Quakes, WarnThenHitThroughProtectionOrPayOnTheSafeLane) {
  // Both runs share one quake and differ only in where the player stands. The safe side is 1, so
  // -0.5 is struck and 0.5 is paid.
  for (double lane : {-0.5, 0.5}) {
    json s = stage();
    s["mission"]["quakes"] = {3.0};
    s["mission"]["safe"] = {1};
    auto m = bare(s);
    m->shot_cd = 99;
    m->lane = m->aim = lane;
    while (m->danger == 0) m->tick(Trial::STEP);
    EXPECT_NEAR(m->t, 1.0, Trial::STEP);  // the first step inside the 2 s lead
    // `danger` holds the side that will be struck, while the "warn" event carries the safe side
    // and points at that lane.
    EXPECT_EQ(m->danger, -1);
    EXPECT_EQ(count(*m, "warn"), 1);
    const Event* warn = find(*m, "warn");
    ASSERT_TRUE(warn);
    EXPECT_EQ(std::get<int64_t>(warn->data), 1);
    EXPECT_EQ(warn->where.x, 0.5f);
    // The warning climbs from 0 to 1 over the 2 s lead: 0 at t = 1.0, 0.5 at t = 2.0.
    EXPECT_NEAR(m->warning, 1 - (3.0 - m->t) / 2.0, 1e-12);
    // This outlasts the 2 s still to go, yet the left lane loses a shield below. Ordinary
    // protection does not stop a quake, unlike the aid kit's in the test above.
    m->invincible = 10;
    m->events.clear();
    while (m->quake == 0) m->tick(Trial::STEP);
    EXPECT_EQ(m->danger, 0);
    EXPECT_EQ(m->warning, 0.0);
    if (lane < 0) {
      EXPECT_EQ(m->hp, 4);
      EXPECT_EQ(std::get<EventText>(find(*m, "ouch")->data), "月震！护盾 -1");
    } else {
      EXPECT_EQ(m->hp, 5);
      EXPECT_EQ(m->energy, 10.0);
      EXPECT_EQ(count(*m, "dodge"), 1);
    }
  }
}

TEST(Props, AGateCountsHitsAndItsStrengthFollowsThePrice) {
  auto m = bare();
  PropPtr g = m->block("gate", -0.5, 0.8, m->price(1), 1);
  EXPECT_EQ(g->hp, 4.0);
  // A gate counts blows, not damage: three hits of 999 only bring `hit` to 3 of 4, and a touch of
  // 0.001 completes it. The counter then starts from 0 against the next, higher price.
  for (int i = 0; i < 3; ++i) m->mine(g, 999);
  EXPECT_EQ(g->n, 1);
  EXPECT_EQ(g->hit, 3.0);
  m->mine(g, 0.001);
  EXPECT_EQ(m->panel_hits, 4);
  EXPECT_EQ(g->n, 2);
  EXPECT_EQ(g->hit, 0.0);
  EXPECT_EQ(g->max, 6.0);  // ceil(4 + 2 * (2 - 1))
  EXPECT_EQ(g->hp, 6.0);
  EXPECT_EQ(std::get<int64_t>(find(*m, "stack")->data), 2);
  m->hammers += 3;  // hammers gained since the start raise every price
  // The base price of 4 grows by 2 for each hammer gained: 4 + 2 * 3 = 10.
  EXPECT_EQ(m->price(1), 10.0);
}

TEST(Props, CasesRaiseTheTierThenMendAShield) {
  json s = stage();
  // The meter's ceiling is raised so that the 103 checked at the end is not cut off at 100.
  s["rage"]["max"] = 200;
  auto m = bare(s);
  m->hammers = 3;
  for (int64_t tier = 1; tier <= 3; ++tier) {
    PropPtr c = m->block("case", -0.5, 0.8, 5, 1);
    m->mine(c, 4);
    EXPECT_FALSE(c->dead);
    m->events.clear();
    m->mine(c, 1);
    EXPECT_TRUE(c->dead);
    EXPECT_EQ(m->tier, tier);
    ASSERT_EQ(m->events.size(), 3u);
    EXPECT_EQ(std::get<EventText>(m->events[0].data), "case");
    EXPECT_EQ(m->events[2].kind, EventKind::FORM);
  }
  // The list is cleared in every round, so it still holds the events of the third case, whose text
  // names the form just reached and the 3 hammers set above.
  EXPECT_EQ(std::get<EventText>(m->events[1].data), "金锤   3 把齐发");
  m->hp = 5;
  m->energy = 0;
  m->events.clear();
  // Tier 3 is the last, so a fourth case mends and fills the meter instead. Shields are already
  // full at 5, which puts the upper limit to the test.
  m->mine(m->block("case", -0.5, 0.8, 1, 1), 2);
  EXPECT_EQ(m->hp, 5);  // never beyond the rank's shields
  EXPECT_EQ(m->energy, 100.0 + 3);  // a fixed 100, then the award's per_loot
  EXPECT_EQ(std::get<EventText>(find(*m, "loot")->data), "护盾修复 · 满能量");
}

TEST(Props, BreakingTheRescuePodFreesTheCrewMember) {
  json s = stage();
  s["mission"]["goal"] = 0;
  s["mission"]["person"] = "阿栗";
  auto m = bare(s);
  PropPtr pod = m->block("rescue", -0.5, 0.8, 3, 0);
  m->mine(pod, 5);
  EXPECT_TRUE(m->saved);
  EXPECT_EQ(m->energy, 100.0);
  EXPECT_EQ(std::get<EventText>(find(*m, "freed")->data), "阿栗");
  m->mine(pod, 5);  // a dead prop takes nothing
  EXPECT_EQ(count(*m, "break"), 1);
}

TEST(ModulePick, InstallEachPerkAndTheRefusals) {
  struct Case {
    int64_t index;
    const char* key;
  } cases[] = {{0, "arc"}, {1, "return"}, {2, "heal"}, {3, "haste"}, {4, "heavy"}, {5, "more"}};
  for (const Case& c : cases) {
    auto m = bare();
    // The draft is three neighbouring indices modulo 6, so index + 3 is not among them: for 4 the
    // draft is 4, 5, 0 and the refused pick is 1.
    m->draft = {c.index, (c.index + 1) % 6, (c.index + 2) % 6};
    m->install((c.index + 3) % 6);  // not offered
    EXPECT_EQ(m->perk, "");
    // Lowered from 5 so that the heal perk has room to show: 2 becomes 4, and it stays 2 for the
    // others. Each check below also proves that the other perks leave its field alone.
    m->hp = 2;
    m->install(c.index);
    EXPECT_EQ(m->perk, c.key);
    ASSERT_FALSE(m->events.empty());
    EXPECT_EQ(m->events.back().kind, EventKind::MOD);
    EXPECT_EQ(m->chain_power, c.index == 0 ? 0.5 : 0.0);
    EXPECT_EQ(m->extra_return, c.index == 1 ? 2 : 0);
    EXPECT_EQ(m->hp, c.index == 2 ? 4 : 2);
    EXPECT_EQ(m->rate, c.index == 3 ? 0.8 : 1.0);
    EXPECT_EQ(m->power_scale, c.index == 4 ? 1.5 : 1.0);
    EXPECT_EQ(m->hammers, c.index == 5 ? 5 : 2);
    // This index was on offer, so the refusal comes from the pick already made and not from the
    // draft.
    m->install((c.index + 1) % 6);  // the pick is closed
    EXPECT_EQ(m->perk, c.key);
  }
  json s = stage();
  // Effects follow the key in the perk's row, not its index: with an unknown key, perk 0 is still
  // recorded but no longer sets `chain_power`.
  s["campaign"]["perks"][0][3] = "shiny";
  auto m = bare(s);
  m->draft = {0, 1, 2};
  m->install(0);
  EXPECT_EQ(m->perk, "shiny");
  EXPECT_EQ(m->chain_power, 0.0);
}

TEST(ModulePick, EvolutionNeedsAnActivePath) {
  auto m = bare();
  m->equip("ice", 1);  // grade 1 carries no path
  EXPECT_EQ(m->path_id, "");
  m->evolve();
  EXPECT_FALSE(m->evolved);
  EXPECT_EQ(m->perk, "");

  json s = stage();
  s["mission"]["counter"] = true;
  auto p = bare(s);
  // Grade 7 is cut down to 3, the highest quality. The mission's counter flag reaches the forge
  // with it.
  p->equip("ice", 7);
  EXPECT_EQ(p->quality, 3);
  EXPECT_EQ(p->path_id, "ice");
  EXPECT_TRUE(p->forge.counter);
  p->evolve();
  EXPECT_TRUE(p->evolved);
  EXPECT_EQ(p->perk, "evolution");
  EXPECT_EQ(std::get<double>(find(*p, "hit")->data), 0.21);
  // An unknown path clears the one in use instead of keeping it.
  p->equip("no-such-path", 3);
  EXPECT_EQ(p->path_id, "");
}

TEST(Cargo, RefusedWithNothingChanged) {
  Trial::use_cargo(cargo());
  json daily = stage();
  // An empty object is enough to mark a daily stage, which takes no cargo.
  daily["mission"]["daily"] = json::object();
  struct Case {
    const char* what;
    json stage;
    json flags;
    int steps;
    bool twice;
  } cases[] = {{"daily", daily, {1, 1, 1, 1, 1, 1}, 0, false},
               {"after a step", stage(), {1, 1, 1, 1, 1, 1}, 1, false},
               {"five flags", stage(), {1, 1, 1, 1, 1}, 0, false},
               {"not a list", stage(), 1, 0, false},
               {"a second time", stage(), {0, 0, 0, 1, 0, 0}, 0, true}};
  for (const Case& c : cases) {
    auto m = bare(c.stage);
    for (int i = 0; i < c.steps; ++i) m->tick(Trial::STEP);
    if (c.twice) {
      ASSERT_TRUE(m->apply_cargo(c.flags));
    }
    // Read after the first load in the "a second time" row, so a second helping would show against
    // the shields already raised.
    int64_t hp = m->hp;
    EXPECT_FALSE(m->apply_cargo(c.flags)) << c.what;
    EXPECT_EQ(m->hp, hp) << c.what;
  }
}

TEST(Cargo, EachKindTakesEffect) {
  Trial::use_cargo(cargo());
  auto m = bare();
  ASSERT_TRUE(m->apply_cargo({1, 1, 1, 1, 0, 1}));
  EXPECT_EQ(m->cargo_counts, (std::array<int64_t, 6>{1, 1, 1, 1, 0, 1}));
  EXPECT_EQ(m->cargo_jumps(), 2);
  EXPECT_TRUE(m->homing);
  EXPECT_EQ(m->speed_factor(), 1.0);  // the coil alone only makes hammers home
  EXPECT_EQ(m->frost_duration(), 1.5);
  EXPECT_EQ(m->frost_slow(), 0.3);
  // The current shields and the rank's maximum rise together, from 5 to 7. Raising only the first
  // would leave `hp` above the limit that mending keeps to.
  EXPECT_EQ(m->hp, 7);
  EXPECT_EQ(m->rank.hp, 7.0);
  EXPECT_EQ(m->energy, 40.0);
  EXPECT_FALSE(m->aid_ready);

  // Cargo and day core combine. The coil gives no speed alone, but 1.5 when the dynamo core
  // already makes hammers home. The frost cargo lasts 1.5 s alone, yet adds 0.7 s to the garden
  // core's own 2.0 s.
  auto cores = bare(stage(), 0, "dynamo");
  ASSERT_TRUE(cores->apply_cargo({0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(cores->speed_factor(), 1.5);
  auto garden = bare(stage(), 0, "garden");
  ASSERT_TRUE(garden->apply_cargo({0, 0, 1, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(garden->frost_duration(), 2.0 + 0.7);
  EXPECT_EQ(garden->frost_slow(), 0.5);

  auto none = bare();
  EXPECT_TRUE(none->apply_cargo({0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(none->apply_cargo({0, 0, 0, 0, 0, 0}));  // nothing was applied yet
}

TEST(DayCores, OnlyKnownRowsTakeEffect) {
  auto m = bare(stage(), 0, "garden");
  EXPECT_EQ(m->part, "garden");
  EXPECT_EQ(jstr(m->upgrade, "key"), "garden");
  EXPECT_EQ(m->frost_duration(), 2.0);
  // An unknown core is dropped quietly: the trial still starts, with an empty part.
  auto none = bare(stage(), 0, "nothing");
  EXPECT_EQ(none->part, "");
  EXPECT_FALSE(none->homing);
}
