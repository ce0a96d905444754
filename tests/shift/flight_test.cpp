// Targeting, the volley and the hammers' flight, strike, ricochet and return.
#include "shift/trial.h"

#include <gtest/gtest.h>

#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// A hammer about to arrive at `enemy`: the next update strikes.
HammerPtr arriving(Trial& m, const WalkerPtr& enemy, int64_t jumps = 0) {
  auto h = std::make_shared<Hammer>();
  h->p = enemy->p;
  h->speed = 2.0;
  h->force = 4.0;
  h->flight_side = m.on_lane(enemy->p.x);
  h->jumps = jumps;
  h->home_hits = 1;
  // `p` and `speed` come before this call because the path's start and duration depend on them.
  // `progress` comes after it, so that the new path does not begin at zero but ends within one
  // step.
  m.flight(*h, enemy, nullptr, 0.0);
  h->progress = 0.999;
  m.shots.push_back(h);
  return h;
}

}  // namespace

// The miss sets the timer to 0.032 s, a little under two steps of 1/60 s. After one more step
// about 0.015 s is left, and the one after that brings it below zero and throws. The timer keeps
// an empty lane from being searched on every step. Two hammers are the starting number.
TEST(Volley, NoTargetAndNoPropRearmsTheTimer) {
  auto m = bare();
  m->tick(Trial::STEP);
  EXPECT_DOUBLE_EQ(m->shot_cd, 0.032);
  EXPECT_TRUE(m->shots.empty());
  EXPECT_EQ(count(*m, "fire"), 0);
  m->tick(Trial::STEP);
  EXPECT_GT(m->shot_cd, 0.0);
  put(*m, -0.5, 0.5);
  m->tick(Trial::STEP);  // the second step after the miss throws
  EXPECT_EQ(count(*m, "fire"), 1);
  EXPECT_EQ(m->shots.size(), 2u);
}

// Share indices: 4 hammers give 0, 2, 1, 3 and 5 give 0, 2, 4, 1, 3; the prop
// takes the hammers whose share index is below the quota.
TEST(Volley, PropQuotaFollowsTheShareIndices) {
  // Worked through for 5 hammers and quota 2: the shares 0, 2, 4, 1, 3 put hammers 0 and 3 below
  // the quota, which spreads the prop's hammers over the volley instead of bunching them at its
  // start.
  struct Case {
    int64_t n;
    double walker_depth;  // < 0: no walker
    std::vector<bool> to_prop;
  } cases[] = {
      {4, 0.8, {true, false, true, false}},         // deep victim: quota 2 of 4
      {5, 0.8, {true, false, false, true, false}},  // quota 2 of 5
      {4, 0.2, {true, false, false, false}},        // a near walker leaves the prop one hammer
      {3, -1, {true, true, true}},                  // no walker: the whole volley
  };
  for (const Case& c : cases) {
    auto m = bare();
    m->hammers = c.n;
    m->block("case", -0.5, 0.9, 100, 1);
    // With 1e6 hp the walker cannot be covered by the hammers booked on it, so the split depends
    // on its depth alone.
    if (c.walker_depth > 0) put(*m, -0.5, c.walker_depth, 1e6);
    m->tick(Trial::STEP);
    ASSERT_EQ(m->shots.size(), size_t(c.n));
    for (size_t j = 0; j < c.to_prop.size(); ++j)
      EXPECT_EQ(bool(m->shots[j]->lock_prop), c.to_prop[j]) << "n " << c.n << " hammer " << j;
  }
}

TEST(Volley, FanSlotsDelaysAndRecords) {
  auto m = bare(stage(), 0, "beacon");
  m->hammers = 4;
  put(*m, -0.5, 0.8, 1e6);
  m->tick(Trial::STEP);
  ASSERT_EQ(m->shots.size(), 4u);
  // fan_group 2: two streams of two, offsets -0.5 and +0.5.
  const double span = 0.5, dt = Trial::STEP;
  // The first pair leaves after 0.1175 s and the second after 0.3675 s, half the 0.5 s span later.
  // The step that throws also runs the hammers, hence the `dt` taken off below.
  const double delays[] = {0.1 + 0.07 * span / 2, 0.1 + 0.07 * span / 2, 0.1 + 1.07 * span / 2, 0.1 + 1.07 * span / 2};
  for (size_t j = 0; j < 4; ++j) {
    const Hammer& h = *m->shots[j];
    double off = j % 2 == 0 ? -0.5 : 0.5;
    EXPECT_NEAR(h.delay, delays[j] - dt, 1e-12) << j;
    // Positions are stored as float, so the expected value is worked out in double and rounded
    // once at the end to compare exactly.
    EXPECT_EQ(h.p.x, float(-0.51 + 0.026 * off)) << j;
    EXPECT_EQ(h.spin, 1.12 * off);
    EXPECT_EQ(h.arc, off * 0.1);
    EXPECT_EQ(h.jumps, 1 + 1);  // ricochets plus the beacon core's extra jumps
    EXPECT_EQ(h.lead, j == 0);
    EXPECT_EQ(h.force, 10.0);
  }
  const Event* fire = find(*m, "fire");
  ASSERT_TRUE(fire);
  EXPECT_EQ(std::get<double>(fire->data), 0.5);
  EXPECT_EQ(m->shot_cd, 0.5);
}

TEST(Targeting, CostTable) {
  struct Case {
    const char* what;
    std::vector<double> depths;  // walkers in the left lane, in list order
    bool with_boss;
    std::vector<double> due;     // force booked on each walker
    int winner;                  // index into depths, -1 for the boss
  } cases[] = {
      {"near beats the boss", {0.3}, true, {0}, 0},
      {"far below near_first + 0.04 beats the boss", {0.39}, true, {0}, 0},
      {"far beyond it loses", {0.41}, true, {0}, -1},
      {"covered walker costs 1.9 more", {0.5, 0.7}, false, {10, 0}, 1},
      {"partly covered: 0.027 per unit", {0.5, 0.6}, false, {5, 0}, 1},
      {"lightly covered still wins", {0.5, 0.6}, false, {3, 0}, 0},
      {"ties keep the first", {0.5, 0.5}, false, {0, 0}, 0},
      {"too deep for a walker", {0.99, 0.6}, false, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    auto m = bare();
    std::vector<WalkerPtr> ws;
    Trial::Booked booked;
    for (size_t i = 0; i < c.depths.size(); ++i) {
      ws.push_back(put(*m, -0.5, c.depths[i], 10));
      if (c.due[i] > 0) booked.emplace_back(ws.back()->uid, c.due[i]);
    }
    put(*m, 0.5, 0.1);  // the other lane never counts
    WalkerPtr boss;
    if (c.with_boss) {
      boss = put(*m, -0.5, 1.02, 1000);
      // `big` alone marks the boss for targeting here; `m->boss` is left unset.
      boss->big = true;
    }
    WalkerPtr got = m->target(-1, booked);
    EXPECT_EQ(got, c.winner < 0 ? boss : ws[size_t(c.winner)]) << c.what;
  }
}

TEST(Targeting, NearestAndActiveProp) {
  auto m = bare();
  WalkerPtr a = put(*m, -0.5, 0.5), b = put(*m, -0.45, 0.52);
  put(*m, -0.5, 1.05);
  // b lies 0.01 away along x, inside the radius of 0.1 but outside the 0.001 tried below. Naming
  // its uid in the excluded list hands the choice to a, the next nearest.
  EXPECT_EQ(m->nearest(point(-0.46, 0.52), -1, {}, 0.1), b);
  EXPECT_EQ(m->nearest(point(-0.46, 0.52), -1, {b->uid}, 0.1), a);
  EXPECT_FALSE(m->nearest(point(-0.46, 0.52), -1, {}, 0.001));
  EXPECT_FALSE(m->nearest(point(-0.5, 1.05), -1, {a->uid, b->uid}, 0.5));  // beyond depth 1.04

  m->block("case", -0.5, 0.05, 10, 1);  // below the line
  m->block("case", 0.5, 0.8, 10, 1);    // the other lane
  PropPtr mine = m->block("gate", -0.5, 0.8, 4, 1);
  EXPECT_EQ(m->active_prop(), mine);
  m->boss = put(*m, 0, 1.02, 100);
  m->boss->dead = true;
  EXPECT_FALSE(m->active_prop());  // never once a boss exists, also a dead one
}

TEST(Flight, NonHomingHammersLeadHomingOnesRetarget) {
  auto m = bare();
  m->shot_cd = 99;
  WalkerPtr w = put(*m, -0.5, 0.8, 100, 0, 0.2);
  Hammer h;
  h.p = point(-0.5, 0.025);
  h.speed = 2.0;
  m->flight(h, w, nullptr, 0.0);
  // The duration is the distance to where the walker stands now, divided by the speed. The aim
  // point is then moved down by what the walker covers in that time at 0.2 per second. It is a
  // single estimate: the duration is not worked out again for the moved point.
  EXPECT_DOUBLE_EQ(h.duration, double(field_dist(h.from, w->p)) / 2.0);
  EXPECT_EQ(h.to.y, float(double(w->p.y) - 0.2 * h.duration));

  auto homing = bare(stage(), 0, "dynamo");
  EXPECT_TRUE(homing->homing);
  homing->shot_cd = 99;
  WalkerPtr first = put(*homing, -0.5, 0.8, 100, 0, 0.2), second = put(*homing, -0.4, 0.7, 100);
  auto hh = std::make_shared<Hammer>();
  hh->p = point(-0.5, 0.025);
  hh->speed = 2.0;
  hh->flight_side = -1;
  homing->flight(*hh, first, nullptr, 0.3);
  EXPECT_EQ(hh->to.y, first->p.y);  // no lead
  homing->shots.push_back(hh);
  // The target dies in mid-flight, not on arrival. A homing hammer takes a new one at the next
  // step, and its arc shrinks to a third or so, from 0.3 to 0.099.
  first->dead = true;
  homing->tick(Trial::STEP);
  EXPECT_EQ(hh->lock_enemy, second);
  EXPECT_DOUBLE_EQ(hh->arc, 0.3 * 0.33);
}

TEST(Flight, ArrivalAtADeadLockFindsANeighbourOrTurnsHome) {
  // Both runs end with the hammer homeward at half force, whether it struck or not. With a
  // neighbour close to the landing point that one takes the full 4, from 10 to 6, before the force
  // is halved.
  for (bool neighbour : {true, false}) {
    auto m = bare();
    m->shot_cd = 99;
    WalkerPtr gone = put(*m, -0.5, 0.6, 10);
    WalkerPtr near = neighbour ? put(*m, -0.48, 0.62, 10) : nullptr;
    HammerPtr h = arriving(*m, gone);
    gone->dead = true;
    m->tick(Trial::STEP);
    if (neighbour) {
      EXPECT_DOUBLE_EQ(near->hp, 6.0);
      EXPECT_EQ(count(*m, "hit"), 1);
    } else {
      EXPECT_EQ(count(*m, "hit"), 0);
    }
    EXPECT_TRUE(h->back);
    EXPECT_DOUBLE_EQ(h->force, 2.0);  // return_damage 0.5
  }
}

TEST(Flight, RicochetThenHome) {
  auto m = bare();
  m->shot_cd = 99;
  WalkerPtr a = put(*m, -0.5, 0.6, 10), b = put(*m, -0.4, 0.65, 10);
  // With one jump the force halves twice: a takes 4, b takes 2 and the hammer flies home with 1.
  HammerPtr h = arriving(*m, a, 1);
  m->tick(Trial::STEP);
  EXPECT_DOUBLE_EQ(a->hp, 6.0);
  EXPECT_EQ(m->bounces, 1);
  EXPECT_EQ(h->jumps, 0);
  EXPECT_DOUBLE_EQ(h->force, 2.0);
  EXPECT_EQ(h->lock_enemy, b);
  EXPECT_EQ(h->arc, 0.055);  // b lies to the right
  EXPECT_EQ(count(*m, "bounce"), 1);
  // Holding a's uid keeps the hammer from bouncing straight back to the walker it has just struck.
  EXPECT_EQ(h->hit, (std::vector<int64_t>{a->uid}));
  // The limit of 120 steps turns a hammer that never arrives into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 120 && !h->back; ++i) m->tick(Trial::STEP);
  EXPECT_DOUBLE_EQ(b->hp, 8.0);
  EXPECT_TRUE(h->back);
  // The list is emptied on turning home, so the walkers struck on the way out no longer count as
  // struck.
  EXPECT_TRUE(h->hit.empty());
  EXPECT_DOUBLE_EQ(h->force, 1.0);
}

TEST(Flight, TheArcPerkBeamsEveryThirdStepButAlwaysHurts) {
  // Starting from 2, the step is number 3 and shows the beam; from 3 it is number 4 and does not.
  // Only the picture is thinned out: b loses the same 2 hp both times, so damage must not move
  // inside the beam's condition.
  for (int64_t before : {2, 3}) {
    auto m = bare();
    m->shot_cd = 99;
    m->chain_power = 0.5;
    WalkerPtr a = put(*m, -0.5, 0.6, 10), b = put(*m, -0.45, 0.6, 10);
    arriving(*m, a, 1);
    m->tick_no = before;
    m->tick(Trial::STEP);
    EXPECT_DOUBLE_EQ(b->hp, 8.0) << before;  // 4 x 0.5 from the jump
    EXPECT_EQ(count(*m, "beam"), before == 2 ? 1 : 0);
    if (before == 2) {
      const Event* beam = find(*m, "beam");
      EXPECT_EQ(std::get<Beam>(beam->data).end.x, -0.45f);  // where b stood at the strike
    }
  }
}

TEST(Return, ACaughtHammerStrikesNothingAndAFlyingOneHitsOnce) {
  auto m = bare();
  m->shot_cd = 99;
  // The walker stands next to both the hand and the hammer, so a strike would be possible. Its
  // untouched hp show that catching is settled before striking.
  WalkerPtr at_hand = put(*m, -0.51, 0.075, 10);
  auto h = std::make_shared<Hammer>();
  h->p = point(-0.51, 0.07);
  h->back = true;
  h->speed = 2.0;
  h->force = 3.0;
  h->home_hits = 1;
  m->shots.push_back(h);
  m->tick(Trial::STEP);
  EXPECT_TRUE(m->shots.empty());
  EXPECT_EQ(m->catches, 1);
  EXPECT_DOUBLE_EQ(at_hand->hp, 10.0);
  EXPECT_EQ(m->returned_hits, 0);

  // The caught hammer has left the trial's list, but `h` still owns it and can serve as the
  // pattern: homeward, speed 2, force 3. With two home hits allowed, passing the walker uses one
  // of them and takes 3 of its 10 hp.
  auto far = std::make_shared<Hammer>(*h);
  far->p = point(-0.5, 0.5);
  far->home_hits = 2;
  m->shots.push_back(far);
  WalkerPtr path = put(*m, -0.5, 0.47, 10);
  m->tick(Trial::STEP);
  EXPECT_DOUBLE_EQ(path->hp, 7.0);
  EXPECT_EQ(far->home_hits, 1);
  EXPECT_EQ(m->returned_hits, 1);
  EXPECT_EQ(count(*m, "hit"), 1);
}

TEST(Volley, HammersStillInTheHandBookTheirTarget) {
  for (bool homeward : {false, true}) {
    auto m = bare();
    WalkerPtr a = put(*m, -0.5, 0.5, 10), b = put(*m, -0.5, 0.6, 10);
    auto waiting = std::make_shared<Hammer>();
    waiting->p = point(-0.51, 0.025);
    waiting->speed = 2.0;
    // The force equals a's whole 10 hp, so a counts as covered while this hammer waits out its
    // delay, and the new volley turns to b although a is nearer.
    waiting->force = 10.0;
    m->flight(*waiting, a, nullptr, 0.0);
    waiting->delay = 1.0;
    waiting->back = homeward;  // a homeward hammer books nothing
    m->shots.push_back(waiting);
    m->tick(Trial::STEP);
    ASSERT_EQ(m->shots.size(), 3u);
    // Index 0 is the waiting hammer; the two new ones follow it, and the first of them is checked.
    EXPECT_EQ(m->shots[1]->lock_enemy, homeward ? a : b);
  }
}
