// The ink caster, the night mods and the loot counters.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/json_util.h"
#include "shift/overtime.h"
#include "shift/salvage.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

json ink_stage() {
  json s = stage();
  s["ink"] = json::parse(R"({"unlocks": [1], "rescue": [[2, 20]], "tide": [2], "charge": [0.5], "flight": [0.5],
    "rush": 1.0, "radius": 0.1, "cutoff": 55, "lead_pad": 0.5, "safe_gap": 1.0, "gate_gap": 0.1,
    "fork_level": 99, "fork_every": 2, "fork_offset": 0.3, "entry_x": 0.5, "depth": 0.9, "sprite": 6,
    "size": 1.2, "shell": [1, 1, 1, 1, 1], "min_hp": 5, "run": 0.05, "damage": 1, "rage_reward": 7})");
  s["modes"][0]["gates"] = json::array();
  return s;
}

void run_until(Trial& m, double t) {
  while (m.t < t - 1e-9) {
    m.shot_cd = 99;
    m.tick(Trial::STEP);
  }
}

}  // namespace

TEST(Ink, CastMarksFiresAndLandsOnTheHeroine) {
  auto m = bare(ink_stage());
  ASSERT_TRUE(m->ink.enabled);
  run_until(*m, 2.02);
  ASSERT_TRUE(m->ink.busy());
  ASSERT_TRUE(m->ink.caster);
  EXPECT_EQ(m->ink.caster->uid, -2);
  EXPECT_EQ(m->ink.caster->orig, 0.5);  // opposite the heroine at -0.51
  EXPECT_TRUE(m->ink.threatened(m->lane));
  int64_t hp = m->hp;
  m->events.clear();
  run_until(*m, 3.2);
  EXPECT_FALSE(m->ink.busy());
  EXPECT_EQ(m->hp, hp - 1);
  EXPECT_EQ(count(*m, "ink_fire"), 1);
  EXPECT_EQ(count(*m, "ink_splash"), 1);
  EXPECT_EQ(count(*m, "ink_clear"), 0);
}

TEST(Ink, CancelsAndOffSwitches) {
  {  // killing the caster in its wind-up
    auto m = bare(ink_stage());
    run_until(*m, 2.02);
    m->hurt(m->ink.caster, 1e9);
    m->events.clear();
    m->tick(Trial::STEP);
    const Event* e = find(*m, "ink_clear");
    ASSERT_TRUE(e);
    EXPECT_FALSE(std::get<bool>(e->data));
    EXPECT_FALSE(m->ink.busy());
  }
  {  // a burst in flight
    auto m = bare(ink_stage());
    run_until(*m, 2.6);
    ASSERT_FALSE(m->ink.shots.empty());
    m->energy = 100;
    EXPECT_TRUE(m->burst());
    EXPECT_TRUE(std::get<bool>(find(*m, "ink_clear")->data));
    EXPECT_FALSE(m->ink.busy());
  }
  {  // the daily has no ink
    json s = ink_stage();
    s["mission"]["daily"] = json::object();
    auto m = bare(s);
    EXPECT_FALSE(m->ink.enabled);
    run_until(*m, 3);
    EXPECT_FALSE(m->ink.busy());
  }
}

TEST(Ink, TemperBurstOnAnInkHitDoesNotReportTheLandedCastAsCleared) {
  auto m = bare(ink_stage());
  auto mods = std::make_shared<Overtime>();
  mods->chosen = {"temper"};
  mods->cards = {{"temper", {{"duration", 2.0}}}};
  m->extra = mods;
  run_until(*m, 3.2);
  EXPECT_GT(m->boost, 0.0);
  EXPECT_EQ(count(*m, "rage_react"), 1);
  EXPECT_EQ(count(*m, "ink_clear"), 0);
}

TEST(NightMods, ADraftOffersCountCardsAndFewerOnlyWhenTheBagRunsOut) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/data/config/overtime.json";
  Overtime::use_file(path);
  const json shipped = Overtime::config();
  const size_t cards = jget(shipped, "cards").size();
  ASSERT_GE(cards, 7u);
  struct Case {
    int64_t level, count;
    std::vector<std::string> chosen;
    size_t offered;
  } cases[] = {
      {2, 3, {}, 3},
      {2, 2, {}, 2},
      {2, 4, {}, 4},
      {2, 3, {"jumbo"}, 3},  // the first card's partner comes first, still three in all
      {1, 3, {}, 3},         // station 1 offers "split" first
      {1, 2, {"jumbo"}, 2},
      {2, 3, {"jumbo", "pay", "split", "vortex", "rush"}, cards - 5},
      {1, 3, {"jumbo", "split", "vortex", "rush"}, cards - 6},  // "pay" and "temper" stay out too
  };
  for (const Case& c : cases) {
    json cfg = shipped;
    cfg["draft"]["count"] = c.count;
    ASSERT_EQ(Overtime::use_config(cfg), "");
    auto m = bare();
    m->kos = 1000;
    m->t = 40;
    Overtime o;
    o.setup(c.level, 7);
    o.chosen = c.chosen;
    ASSERT_TRUE(o.ready(*m)) << "station " << c.level << " count " << c.count;
    EXPECT_EQ(o.offers.size(), c.offered) << "station " << c.level << " count " << c.count << " with "
                                          << c.chosen.size() << " chosen";
    std::set<std::string> seen(o.offers.begin(), o.offers.end());
    EXPECT_EQ(seen.size(), o.offers.size()) << "a card offered twice";
    for (const std::string& k : c.chosen) EXPECT_FALSE(seen.count(k)) << k << " is chosen already";
  }
  Overtime::use_file(path);
}

// The bag holds the cards in the order the file writes them, so a seed draws the
// cards the rules define, not those of the keys' sorted order.
TEST(NightMods, TheBagFollowsTheFilesOrderOfCards) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/data/config/overtime.json";
  Overtime::use_file(path);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::vector<std::string> order = keys_in_file_order(text, "cards");
  ASSERT_EQ(order, (std::vector<std::string>{"jumbo", "pay", "split", "vortex", "rush", "temper", "finish"}));
  Overtime o;
  o.setup(2, 1);
  EXPECT_EQ(o.bag_order(), order);
  auto m = bare();
  m->kos = 1000;
  m->t = 40;
  ASSERT_TRUE(o.ready(*m));
  EXPECT_EQ(o.offers, (std::vector<std::string>{"pay", "temper", "finish"}));
  // A table handed over without its order falls back to the sorted keys.
  ASSERT_EQ(Overtime::use_config(Overtime::config()), "");
  Overtime sorted;
  sorted.setup(2, 1);
  EXPECT_EQ(sorted.bag_order().front(), "finish");
  Overtime::use_file(path);
}

TEST(NightMods, StationNightsAndDrafts) {
  Overtime::use_file(std::string(QV_SOURCE_DIR) + "/data/config/overtime.json");
  int64_t cycle = jint(Overtime::config(), "night_cycle");
  EXPECT_FALSE(Overtime::at(cycle).empty());
  EXPECT_TRUE(Overtime::at(2 * cycle).empty());
  EXPECT_TRUE(Overtime::at(0).empty());

  auto m = bare();
  Overtime first;
  first.setup(1, 7);
  m->kos = 1000;
  m->t = 40;
  ASSERT_TRUE(first.ready(*m));
  EXPECT_EQ(first.offers.front(), "split");
  for (const std::string& k : first.offers) EXPECT_TRUE(k != "pay" && k != "temper");
  EXPECT_EQ(first.take(9), "");
  EXPECT_FALSE(first.offers.empty());  // a pick outside the offers keeps the board open

  Overtime later;
  later.setup(2, 7);
  later.offers = {"jumbo"};
  later.take(0);
  EXPECT_EQ(later.scale, 1.5);
  double bonus = later.bonus;
  later.next = 1;
  m->t = 100;
  ASSERT_TRUE(later.ready(*m));
  // A partner of the first card (a duo with "jumbo") comes first.
  EXPECT_TRUE(later.offers.front() == "split" || later.offers.front() == "temper");
  later.take(0);
  EXPECT_FALSE(later.combo.empty());
  EXPECT_DOUBLE_EQ(later.bonus, bonus * 1.15);

  Overtime lapsed;
  lapsed.setup(2, 7);
  m->t = 200;
  m->kos = 0;
  EXPECT_FALSE(lapsed.ready(*m));
  EXPECT_EQ(lapsed.next, 1);  // the milestone's latest time has passed
}

// The special nights of the shipped file, found by kind; times are taken from their windows.
TEST(NightMods, SpecialNightWindows) {
  Overtime::use_file(std::string(QV_SOURCE_DIR) + "/data/config/overtime.json");
  auto station = [](const std::string& kind) {
    for (auto& [key, night] : jget(Overtime::config(), "nights").items())
      if (jstr(night, "kind") == kind) return std::stoll(key);
    return 0ll;
  };
  auto window = [](const Overtime& o, size_t i) {
    return std::pair{to_num(o.night["t"][i][0]), to_num(o.night["t"][i][1])};
  };
  {  // the truck pays once, after `need` seconds spent on its side
    auto m = bare();
    Overtime o;
    o.setup(station("truck"), 1);
    auto [start, end] = window(o, 0);
    double need = jnum(o.night, "need");
    ASSERT_LT(need, end - start);
    for (m->t = start - 1.0; m->t < end; m->t += Trial::STEP) {
      m->lane = 0.5 * double(o.cart_dir);
      o.on_step(*m, Trial::STEP);
      if (m->t < start) {
        EXPECT_FALSE(o.active);
      }
    }
    EXPECT_TRUE(o.paid);
    ASSERT_EQ(count(*m, "truck_done"), 1);
    EXPECT_EQ(std::get<int64_t>(find(*m, "truck_done")->data), jint(o.night, "bonus"));
    EXPECT_NEAR(o.cart_meter, need, 0.02);
  }
  {  // a rebel strikes its nearest neighbour in its own lane, then rests for `gap`
    auto m = bare();
    Overtime o;
    o.setup(station("rebel"), 1);
    auto far = put(*m, 0.5, 0.9, 10), rebel = put(*m, 0.5, 0.5, 10), victim = put(*m, 0.55, 0.6, 10);
    m->t = window(o, 0).first + 0.5;
    double energy = m->energy;
    o.on_step(*m, Trial::STEP);
    EXPECT_EQ(o.hat, rebel->uid);
    EXPECT_DOUBLE_EQ(rebel->stun, 0.72);
    EXPECT_DOUBLE_EQ(victim->hp, 10 - 10 * jnum(o.night, "damage"));
    EXPECT_DOUBLE_EQ(far->hp, 10);
    EXPECT_DOUBLE_EQ(m->energy, energy + jnum(o.night, "charge"));
    EXPECT_DOUBLE_EQ(o.rebel_timer, m->t + jnum(o.night, "gap"));
    victim->dead = true;
    far->dead = true;
    m->t = o.rebel_timer;
    o.on_step(*m, Trial::STEP);  // nobody to strike: try again shortly
    EXPECT_DOUBLE_EQ(o.rebel_timer, m->t + 0.24);
  }
  {  // entering a window posts its message: a memo's own note, else the night's title
    auto m = bare();
    Overtime memo, out;
    memo.setup(station("memo"), 1);
    out.setup(station("out"), 1);
    for (size_t i = 0; i < memo.night["t"].size(); ++i) {
      m->t = window(memo, i).first + 0.5;
      memo.on_step(*m, Trial::STEP);
      EXPECT_EQ(memo.take_message("en"), to_str(memo.night["notes"][i][1]));
      memo.on_step(*m, Trial::STEP);
      EXPECT_FALSE(memo.has_message());  // once per window
    }
    auto [start, end] = window(out, 0);
    m->t = start + 0.5;
    out.on_step(*m, Trial::STEP);
    EXPECT_EQ(out.take_message("zh"), to_str(out.night["title"][0]));
    double shade = jnum(out.night, "shade");
    EXPECT_DOUBLE_EQ(out.blackout((start + end) / 2), shade);
    EXPECT_DOUBLE_EQ(out.blackout(start + 0.35), shade * 0.5);  // fading in over 0.7 s
    EXPECT_DOUBLE_EQ(out.blackout(end), 0.0);
  }
}

TEST(Loot, BundlesAlloyAndPopUps) {
  ASSERT_EQ(Salvage::use_config(json::parse(R"J({"kills_per_bundle": 2, "metal_every": 2, "gold_value": 3,
    "metal_value": 1, "tractor_level": 1, "gold_bonus_every": 2, "bonus_level": 1, "bonus_every": 1,
    "pop_time": 0.5, "flight_time": 0.5, "pulse_time": 0.4, "voice_gap": 0.1})J")), "");
  Salvage s;
  s.reset(1);
  for (int k = 0; k < 6; ++k) s.on_kill(point(0.2, 0.5), {270, 400}, false);
  s.on_kill(point(0, 1), {270, 300}, true);  // the boss drops nothing
  EXPECT_EQ(s.kills, 6);
  ASSERT_EQ(s.drops.size(), 3u);
  EXPECT_FALSE(s.drops[0].ore);
  EXPECT_TRUE(s.drops[1].ore);
  EXPECT_EQ(s.gold, 3 + 4);  // the second gold bundle carries the tractor bonus
  EXPECT_EQ(s.metal, 2);
  EXPECT_EQ(s.advance(0.9).size(), 0u);
  EXPECT_EQ(s.advance(0.2).size(), 1u);  // three arrive together: one sound
  EXPECT_EQ(s.added[0], 7);
  s.on_kill(point(-0.2, 0.5), {200, 400}, false, 2);
  s.on_kill(point(-0.2, 0.5), {200, 400}, false, 2);
  EXPECT_TRUE(s.drops.back().bonus);  // "pay" marks every gold bundle
  Vec2 at = Salvage::path(s.drops.back(), -1.0);
  EXPECT_FLOAT_EQ(at.y, 389);  // trail samples before the kill stay at the start

  EXPECT_NE(Salvage::use_config(json::parse(R"({"kills_per_bundle": 0})")), "");
}
