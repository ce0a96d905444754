/*
 * Plans stages from the shared settings and route and compares them with values worked out by hand
 * or by a second generator making the same draws. `Plan::plan` builds a stage from station, rank,
 * crew and stars, and `loadout` then edits that stage in place, while `roll_cards` and `points`
 * work on a trial. The plan's dice are a single sequence, so a draw added, dropped or moved shifts
 * what follows it, the mission seed included. The last test spoils one configuration key at a time
 * and expects `check_config` to name its path and the broken rule.
 */
#include "shift/flight_plan.h"

#include <gtest/gtest.h>

#include "platform/json_util.h"
#include "platform/pcg32.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// The defaults are rank 0, no crew and no stars, so a test names only what it varies. Each call
// plans anew, and its result may be edited freely.
json planned(int64_t level, int64_t rank = 0, std::vector<int64_t> crew = {}, int64_t stars = 0) {
  return Plan::plan(settings(), route(), level, rank, crew, stars);
}

// Column 1 of a gate row is its side, -1 or 1; the sides come back in row order.
std::vector<double> sides(const json& stage) {
  std::vector<double> out;
  for (const json& g : stage["modes"][0]["gates"]) out.push_back(g[1].get<double>());
  return out;
}

}  // namespace

// The dice draw the quake sides, then the gate rows that are redrawn, then the
// seed; a skipped row draws nothing.
TEST(PlanStage, DiceDrawInTheirOrder) {
  // The three stations cover the three ways rows are treated: station 1 keeps all of them, story
  // station 5 keeps row 0 and redraws the rest, and patrol 7 redraws every row.
  struct Case {
    int64_t level;
    bool main;
  } cases[] = {{1, true}, {5, true}, {7, false}};
  for (const Case& c : cases) {
    json s = planned(c.level, 1);
    const json& m = s["mission"];
    Pcg32 dice(Plan::dice_seed(c.level, 1));
    // The threshold is 0.49 here but 0.5 for the gate rows below: a roll of 0.495 means 1 for a
    // quake and -1 for a gate. Merging the two would change existing stages.
    for (const json& q : m["safe"]) EXPECT_EQ(q.get<int>(), dice.unit() > 0.49 ? 1 : -1) << c.level;
    json configured = settings()["modes"][0]["gates"];
    for (size_t j = 0; j < configured.size(); ++j) {
      double want = configured[j][1].get<double>();
      if (c.level > 1 && (j > 0 || !c.main)) want = dice.unit() > 0.5 ? 1 : -1;
      EXPECT_EQ(sides(s)[j], want) << "station " << c.level << " row " << j;
    }
    // The seed is the next raw draw from the same dice, so it matches only if the plan made
    // exactly as many draws before it as this replay did.
    EXPECT_EQ(m["seed"].get<uint64_t>(), dice.next_u32()) << c.level;
  }
}

// Crew and stars must stay out of the dice, so that a player with more of either meets the same
// stage. Rank does enter them, as the last check shows.
TEST(PlanStage, RepeatsWhateverTheCrewAndStars) {
  json a = planned(9, 1), b = planned(9, 1, {0, 1, 2}, 30);
  EXPECT_EQ(a["mission"]["safe"], b["mission"]["safe"]);
  EXPECT_EQ(a["mission"]["seed"], b["mission"]["seed"]);
  EXPECT_EQ(sides(a), sides(b));
  EXPECT_NE(a["mission"]["seed"], planned(9, 0)["mission"]["seed"]);
}

TEST(PlanStage, ChapterScalingAndMissionFields) {
  json s = planned(7, 0);  // chapter 1 (story [1, 5]), a patrol of class 2
  const json& m = s["mission"];
  EXPECT_EQ(m["chapter"], 1);
  EXPECT_EQ(m["main"], false);
  EXPECT_EQ(m["tag"], 2);
  EXPECT_EQ(m["goal"], -1);
  EXPECT_EQ(m["person"], "");
  EXPECT_EQ(m["summary"], "守住Quorvane，击退甲王。");  // boss of episodes[(1 + 7) mod 2]
  // f is 1.11. Toughness is then (1 + 0.555) * 1.2 = 1.866, pace 1 + 0.222 = 1.222 and the boss
  // has 500 * 2.11 = 1055 hp.
  double f = 1 + 2 * 0.055;
  EXPECT_DOUBLE_EQ(s["ranks"][0]["toughness"].get<double>(), (1 + 0.5 * f) * 1.2);
  EXPECT_DOUBLE_EQ(s["ranks"][0]["pace"].get<double>(), (1 + 0.2 * f) * 1.0);
  EXPECT_DOUBLE_EQ(s["modes"][0]["boss_hp"].get<double>(), 500 * (1 + f));
  EXPECT_EQ(s["modes"][0]["name"], "月面巡逻 · 07");
  EXPECT_EQ(s["modes"][0]["code"], "07");
  EXPECT_EQ(s["modes"][0]["skin"], 0);
  // Raider kinds from chapter 1, the first row from (level + 1) mod 4 on a patrol.
  json six = planned(6);
  // For station 6 the start is (6 + 1) mod 4 = 3, which gives kind 23 in row 0.
  EXPECT_EQ(six["raiders"][0][0], 23);
  EXPECT_EQ(six["raiders"][3][0], 23);
  EXPECT_EQ(six["raiders"][5][0], 25);

  // A story station takes its goal, person, briefing and title from its own entry, where the
  // patrol above had goal -1, an empty person and a summary built around the boss.
  json story = planned(1, 0);
  EXPECT_EQ(story["mission"]["main"], true);
  EXPECT_EQ(story["mission"]["goal"], 0);
  EXPECT_EQ(story["mission"]["person"], "阿栗");
  EXPECT_EQ(story["mission"]["summary"], "简报一");
  EXPECT_EQ(story["modes"][0]["name"], "一");
  EXPECT_EQ(story["raiders"][0][0], 10);
}

TEST(PlanStage, PatrolQuakesAreAddedSortedAndThinned) {
  // Station 7 (class 2, chapter 1 with [30]) adds 12 + 3 and 29 + 3: sorted
  // [15, 30, 32], and 32 lies only 2 s after 30.
  EXPECT_EQ(planned(7)["mission"]["quakes"], json({15.0, 30.0}));
  // Station 9 is class 1: [12 + 1] and [30].
  EXPECT_EQ(planned(9)["mission"]["quakes"], json({13.0, 30.0}));
  // A story station keeps its list as configured, even 2 s apart.
  EXPECT_EQ(planned(1)["mission"]["quakes"], json({20.0, 22.0}));

  // Of three quakes 3 s apart only the first stays.
  json base = settings();
  // 56 goes as well, although it lies 6 s after 50, the last quake kept. The patrol's own quake at
  // 13 is far enough away and stays.
  base["campaign"]["episodes"][1][7] = {50, 53, 56};
  json s = Plan::plan(base, route(), 9, 0, {}, 0);
  EXPECT_EQ(s["mission"]["quakes"], json({13.0, 50.0}));
}

TEST(PlanStage, CrewAndChestBonuses) {
  // Both plans are for the same station and rank, so their differences are the bonuses alone: flat
  // additions to starting hammers, shields and the tap, but a factor of 1.1 on damage.
  json none = planned(2), all = planned(2, 0, {0, 1, 2}, 30);
  EXPECT_EQ(all["hammer"]["start"].get<double>(), none["hammer"]["start"].get<double>() + 1 + 1);
  EXPECT_EQ(all["ranks"][0]["hp"].get<double>(), none["ranks"][0]["hp"].get<double>() + 2 + 1);
  EXPECT_EQ(all["rage"]["tap"].get<double>(), none["rage"]["tap"].get<double>() + 30);
  EXPECT_DOUBLE_EQ(all["hammer"]["damage"][0].get<double>(), 10 * 1.1);
  // Nine stars are too few for the extra shield.
  json nine = planned(2, 0, {}, 9);
  EXPECT_EQ(nine["ranks"][0]["hp"], none["ranks"][0]["hp"]);
}

// Grade factors pile up, each grade keeping those below it: damage 10 becomes 11, then 13.2, then
// 16.5. The extra starting hammer comes with grade 2 and is not repeated at 3. A counter needs a
// fitting path as well as the grade: ice at grade 1 and arc at grade 3 both fail.
TEST(Loadout, GradeFactorsCounterAndSupport) {
  struct Case {
    int64_t grade;
    std::string path;
    double damage;
    double start_gain;
    bool counter;
  } cases[] = {{0, "ice", 10, 0, false},
               {1, "ice", 11, 0, false},
               {2, "ice", 10 * 1.1 * 1.2, 1, true},
               {3, "giant", 10 * 1.1 * 1.2 * 1.25, 1, true},
               {3, "arc", 10 * 1.1 * 1.2 * 1.25, 1, false}};
  for (const Case& c : cases) {
    json s = planned(1, 1);
    // `loadout` changes the stage it is given, so the boss and the starting hammers are read
    // first.
    double boss = s["modes"][0]["boss_hp"].get<double>();
    double start = s["hammer"]["start"].get<double>();
    Plan::loadout(s, 1, "dynamo", c.path, c.grade, 5);
    EXPECT_DOUBLE_EQ(s["hammer"]["damage"][2].get<double>(), c.damage) << c.grade << c.path;
    EXPECT_EQ(s["hammer"]["start"].get<double>(), start + c.start_gain);
    EXPECT_EQ(s["mission"]["counter"], c.counter);
    // Chapter 0 on hard: shell 1 and high tide 1; a counter takes break_rate off.
    EXPECT_DOUBLE_EQ(s["modes"][0]["boss_hp"].get<double>(), boss * (c.counter ? 0.8 : 1.0));
  }

  json s = planned(6, 1, {0, 1, 2}, 0);  // chapter 1
  double hp = s["ranks"][1]["hp"].get<double>(), boss = s["modes"][0]["boss_hp"].get<double>();
  Plan::loadout(s, 1, "", "", 0, 0);
  EXPECT_EQ(s["ranks"][1]["hp"].get<double>(), hp + 1);  // the support pick adds to the crew bonus
  // In chapter 1 on hard, with no path to counter them, both boss factors apply in full: 1.5 * 1.3
  // = 1.95.
  EXPECT_DOUBLE_EQ(s["modes"][0]["boss_hp"].get<double>(), boss * 1.5 * 1.3);
  EXPECT_DOUBLE_EQ(s["modes"][0]["hp"][0].get<double>(), 10 * 1.2);
}

TEST(RollCards, ThreeDistinctOffersFromTheirOwnSeed) {
  auto m = bare();
  Plan::roll_cards(*m, 77);
  ASSERT_EQ(m->draft.size(), 3u);
  std::vector<int64_t> pool = {0, 1, 2, 3, 4, 5}, want;
  Pcg32 roll(77);
  for (int k = 0; k < 3; ++k) {
    // The roll is a position in what is left of the pool, not a perk index, and the range shrinks
    // from 0-5 to 0-4 to 0-3. If 2 was taken first, position 2 then means perk 3. Erasing keeps
    // the order, which the result depends on.
    int64_t at = roll.range(0, int64_t(pool.size()) - 1);
    want.push_back(pool[size_t(at)]);
    pool.erase(pool.begin() + at);
  }
  ASSERT_EQ(m->draft, want);
  EXPECT_NE(m->draft[0], m->draft[1]);
  EXPECT_NE(m->draft[1], m->draft[2]);
  EXPECT_NE(m->draft[0], m->draft[2]);
}

TEST(Points, StarsOfAFinishedShift) {
  // Only a win earns stars: one for winning, one more with 3 shields left and one more for a chain
  // of 20. The unfinished rows carry a chain of 50 to show that it counts for nothing there.
  struct Case {
    std::string result;
    int64_t hp, longest, stars;
  } cases[] = {{"lost", 5, 50, 0}, {"timeout", 5, 50, 0}, {"breach", 0, 50, 0}, {"win", 1, 0, 1},
               {"win", 3, 0, 2},   {"win", 1, 20, 2},     {"win", 3, 20, 3}};
  for (const Case& c : cases) {
    auto m = bare();
    m->result = c.result;
    m->hp = c.hp;
    m->longest = c.longest;
    EXPECT_EQ(Plan::points(*m), c.stars) << c.result << " " << c.hp << " " << c.longest;
  }
}

// Keys the shift reads only on some nights (the frost core, the aid kit, the
// texts of the briefing) are still refused when missing or unusable.
TEST(PlanConfig, RarelyReadKeysAreChecked) {
  struct Case {
    // A plain function pointer, so the lambdas below cannot capture. Each gets both tables and
    // spoils one of them. A null counts as missing, just like an erased key, and a number written
    // as text is not converted.
    void (*spoil)(json& s, json& cargo);
    const char* line;
  } cases[] = {
      {[](json& s, json&) { s["day"][1].erase("slow"); }, "config/trials.json: day[1].slow is missing"},
      {[](json& s, json&) { s["campaign"]["perks"][2][0] = 3; },
       "config/trials.json: campaign.perks[2][0] must be a text"},
      {[](json& s, json&) { s["campaign"]["episodes"][0][5] = nullptr; },
       "config/trials.json: campaign.episodes[0][5] is missing"},
      {[](json& s, json&) { s["campaign"]["crew"][1] = json::array(); },
       "config/trials.json: campaign.crew[1] needs at least 1 entries"},
      {[](json&, json& c) { c["aid"]["restore"] = 0; }, "config/cargo.json: aid.restore must be at least 1"},
      {[](json& s, json&) { s["shifts"]["duels"]["guards"]["enrage"] = 0; },
       "config/trials.json: shifts.duels.guards.enrage must be above 0"},
      {[](json& s, json&) { s["shifts"]["duels"]["guards"]["priming_time"] = -1; },
       "config/trials.json: shifts.duels.guards.priming_time must be above 0"},
      {[](json& s, json&) { s["shifts"]["duels"]["guards"]["mitigation"] = "0.3"; },
       "config/trials.json: shifts.duels.guards.mitigation must be a number"},
  };
  for (const Case& c : cases) {
    // Fresh copies for every row keep one fault from hiding the next. A table that passes yields
    // "(passed)", which matches no expected line.
    json s = settings(), cargo_table = cargo();
    c.spoil(s, cargo_table);
    EXPECT_EQ(Plan::check_config(s, route(), cargo_table).value_or("(passed)"), c.line);
  }
}
