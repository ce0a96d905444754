/*
 * Turns the base configuration and the moon route into the configuration of one station. plan
 * copies the base, scales it for the chapter and colour class, rolls the station's dice and
 * records a mission; loadout then adjusts that same stage in place, relying on the chapter and
 * boss skin plan stored. Both take their numbers through plan_table, whose checks also serve
 * check_config, while the route is read as plain JSON. roll_cards and points work on a Trial
 * instead: one fills its draft, the other rates its result.
 */
#include "shift/flight_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "platform/json_util.h"
#include "platform/pcg32.h"
#include "shift/rules.h"
#include "platform/rule_table.h"
#include "shift/forge.h"
#include "shift/trial.h"

namespace qv {

namespace {

// The null that item returns a reference to for anything out of reach. It has static storage, so
// nested calls such as item(item(list, 0), 2) can run off the end and still yield a valid
// reference.
const json NONE;

const json& item(const json& list, int64_t i) {
  if (!list.is_array() || i < 0 || size_t(i) >= list.size()) return NONE;
  return list[size_t(i)];
}

// Multiplies a numeric entry in place (a missing entry is left alone).
void scale(json& obj, const std::string& key, double factor) {
  if (obj.is_object() && obj.contains(key)) obj[key] = to_num(obj[key]) * factor;
}

void add(json& obj, const std::string& key, double amount) {
  if (obj.is_object() && obj.contains(key)) obj[key] = to_num(obj[key]) + amount;
}

void scale_all(json& list, double factor) {
  if (!list.is_array()) return;
  for (json& v : list) v = to_num(v) * factor;
}

bool contains(const std::vector<int64_t>& list, int64_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }

std::string two_digits(int64_t n) {
  // The width is a minimum: 7 gives "07" and 123 stays "123". The buffer holds any 64-bit value.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

// --- configuration tables --------------------------------------------------------

namespace {

// Bounds the story stations, the route's pins and levels, and its challenge station. The fault
// messages spell out 1..60, so they have to change along with it.
constexpr int64_t STATIONS = 60;

// The planner's keys of config/trials.json (the model's own keys are its table).
struct Bonus {
  // The third entry of a campaign.bonuses row.
  double amount = 0.0;
};
// The lists are indexed by chapter (story, boss_shell, chapter_pack, high_tide), by colour class
// (challenge_*) or by support number (bonuses, assist). Lookups past the end of a list of factors
// fall back to 1, and of a list of amounts to 0, so a short list changes nothing.
struct PlanRules {
  std::vector<double> story;
  double slope_life = 0.0, slope_speed = 0.0, slope_density = 0.0, slope_boss = 0.0;
  std::vector<double> challenge_life, challenge_speed, challenge_density;
  std::vector<Bonus> bonuses;
  double stars_remaining = 0.0, stars_combo = 0.0;
  std::vector<double> assist, boss_shell, chapter_pack, high_tide;
  double core_bonus = 1.0, path_bonus = 1.0, up_bonus = 0.0, bonus_roll = 0.0, break_rate = 0.0;
};

std::vector<double> rules_numbers(const json& v) {
  std::vector<double> out;
  if (v.is_array())
    for (const json& x : v) out.push_back(to_num(x));
  return out;
}

// A number of an optional list, or `def` past its end.
double at(const std::vector<double>& list, int64_t i, double def) {
  return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : def;
}

const RuleTable<PlanRules>& plan_table() {
  using rule::needed;
  static const RuleTable<PlanRules> table = [] {
    const rule::Range any{-1e6, 1e6}, factor{0, 1e6, true}, bonus{-1000, 1000};
    RuleTable<PlanRules> t("config/trials.json");
    // This count goes to the episodes, boss_shell, chapter_pack and high_tide, which plan and
    // loadout index with the chapter found in story.
    const auto chapters = t.count_like("campaign.story");
    t.check(
        "campaign.story",
        [](RuleFaults& f, const json&, const json& story, const std::string& k) {
          // The number test has an open range, which leaves the limits to the comparison below and
          // its own message. Equal neighbours fail as well: [1, 8, 8] is faulted at
          // campaign.story[2]. plan's chapter search depends on this ascending order.
          if (!rule::list(f, story, k, 1, STATIONS)) return false;
          for (size_t i = 0; i < story.size(); ++i) {
            std::string at = k + "[" + std::to_string(i) + "]";
            if (!rule::number(f, story[i], at, {-rule::INF, rule::INF})) return false;
            double x = to_num(story[i]);
            if (x < 1 || x > STATIONS || (i > 0 && x <= to_num(story[i - 1])))
              return f.fail(at, "must be an ascending station number 1..60");
          }
          return true;
        },
        [](PlanRules& r, const json& v) { r.story = rules_numbers(v); });

    RuleTable<NoFields> crew;
    crew.list("", t.count(1)).text("[0]");
    t.rows("campaign.crew", t.count(1), crew, 64);

    RuleTable<NoFields> episode;
    episode.list("", t.count(8))
        .text("[0]")
        .text("[1]")
        .whole("[2]", {-1e6, 1e6})
        .check("[3]", [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          // -1 stands for no crew member. With three crew rows, 0 to 2 pass and 3 fails; without a
          // crew list the bound is 0, so index 0 fails too.
          if (!rule::number(f, v, k, {-1e9, 1e9})) return false;
          const json& crew = jget(jget(root, "campaign"), "crew");
          double x = to_num(v);
          return (x >= -1 && x < double(crew.is_array() ? crew.size() : 0)) || f.fail(k, "must be -1 or a crew index");
        })
        .text("[4]")
        .text("[5]")
        .check("[6]", [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          const json& raiders = jget(root, "raiders");
          // plan reads one kind per raider and, on patrols, also entry (level + 1) % 4, so four
          // entries are required even when there are fewer raiders.
          if (!rule::list(f, v, k, std::max<size_t>(4, raiders.is_array() ? raiders.size() : 6))) return false;
          for (size_t i = 0; i < v.size(); ++i)
            if (!rule::number(f, v[i], k + "[" + std::to_string(i) + "]", {-1e6, 1e6})) return false;
          return true;
        })
        .numbers("[7]", t.count(0), {-1e6, 1e6}, 256);
    t.rows("campaign.episodes", chapters, episode, 256);

    t.object("campaign.slope")
        .number("campaign.slope.life", QV_FIELD(slope_life), any)
        .number("campaign.slope.speed", QV_FIELD(slope_speed), any)
        .number("campaign.slope.density", QV_FIELD(slope_density), any)
        .number("campaign.slope.boss", QV_FIELD(slope_boss), any);
    t.object("campaign.challenge");
    // One factor per colour class of the route; checked against the route below.
    t.numbers("campaign.challenge.life", QV_FIELD(challenge_life), t.count(1), factor)
        .numbers("campaign.challenge.speed", QV_FIELD(challenge_speed), t.count(1), factor)
        .numbers("campaign.challenge.density", QV_FIELD(challenge_density), t.count(1), factor);

    RuleTable<Bonus> bonus_row;
    bonus_row.list("", t.count(3)).number("[2]", QV_FIELD(amount), bonus);
    t.rows("campaign.bonuses", QV_FIELD(bonuses), t.count(3), bonus_row, 16);
    RuleTable<NoFields> chest;
    chest.list("", t.count(1)).number("[0]", {-1e9, 1e9});
    t.rows("campaign.chests", t.count(3), chest, 16);
    t.object("campaign.stars")
        .number("campaign.stars.remaining", QV_FIELD(stars_remaining), any)
        .number("campaign.stars.combo", QV_FIELD(stars_combo), any);

    RuleTable<NoFields> day;
    day.text("key")
        .text("art")
        .across([](RuleFaults& f, const json&, const json& row, const std::string& k) {
          if (jstr(row, "key") == "garden")
            for (const char* key : {"duration", "slow"})
              rule::number(f, jget(row, key), k + "." + key, {-1e6, 3600});
        })
        .object("craft")
        .text("craft.tool");
    t.rows("day", t.count(3), day, 3);

    // loadout multiplies by 1 + up_bonus and 1 - break_rate; the lower limit of -1 on the first
    // and the upper limit of 1 on the second keep both factors from turning negative.
    t.object("shifts")
        .numbers("shifts.assist", QV_FIELD(assist), t.count(3), bonus)
        .numbers("shifts.boss_shell", QV_FIELD(boss_shell), chapters, factor)
        .numbers("shifts.chapter_pack", QV_FIELD(chapter_pack), chapters, factor)
        .object("shifts.duels")
        .numbers("shifts.duels.high_tide", QV_FIELD(high_tide), chapters, factor)
        .number("shifts.core_bonus", QV_FIELD(core_bonus), factor, needed(1.0))
        .number("shifts.path_bonus", QV_FIELD(path_bonus), factor, needed(1.0))
        .number("shifts.up_bonus", QV_FIELD(up_bonus), {-1, 1e6})
        .number("shifts.bonus_roll", QV_FIELD(bonus_roll), {-100, 100})
        .number("shifts.break_rate", QV_FIELD(break_rate), {-1e6, 1})
        .object("shifts.weak")
        .across([](RuleFaults& f, const json&, const json& s, const std::string&) {
          // Every boss skin of the episodes names the paths that counter it.
          const json& weak = jget(jget(s, "shifts"), "weak");
          // Builds the same key loadout looks up later: an episode with skin 3 needs a list at
          // shifts.weak.3. The walk stops at the first fault.
          for (const json& e : jget(jget(s, "campaign"), "episodes")) {
            std::string kind = std::to_string(to_int(item(e, 2)));
            std::string k = "shifts.weak." + kind;
            if (!rule::list(f, jget(weak, kind), k, 2)) return;
            for (const json& p : jget(weak, kind))
              if (!rule::text(f, p, k)) return;
          }
        });
    return t;
  }();
  return table;
}

// Every key of config/moon_route.json.
const RuleTable<NoFields>& route_table() {
  // No fields are read out, since plan looks ranks up in the route's JSON directly; the table
  // exists for its checks.
  static const RuleTable<NoFields> table = [] {
    RuleTable<NoFields> t("config/moon_route.json");
    RuleTable<NoFields> pin, level;
    pin.numbers("", t.count(2), {-1e3, 1e3}, 3);
    // plan uses this rank as the index into the challenge factors, so it must name a colour: with
    // four colours, 0 to 3 pass.
    level.check("rank", [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
      if (!rule::number(f, v, k, {-1e9, 1e9})) return false;
      const json& colors = jget(root, "colors");
      double r = to_num(v);
      return (r >= 0 && r < double(colors.is_array() ? colors.size() : 0)) || f.fail(k, "must index colors");
    });
    t.list("colors", t.count(1), 64)
        .rows("pins", t.count(STATIONS), pin, STATIONS)
        .rows("levels", t.count(STATIONS), level, STATIONS)
        .check("challenge", [](RuleFaults& f, const json&, const json& v, const std::string& k) {
          if (!rule::number(f, v, k, {-1e9, 1e9})) return false;
          double b = to_num(v);
          return (b >= 1 && b <= STATIONS) || f.fail(k, "must be a station number 1..60");
        });
    return t;
  }();
  return table;
}

}  // namespace

// The same station and rank give the same dice on every run. Level 2 at rank 1 gives 388816 +
// 15838 + 104729 = 509383. The arithmetic is unsigned, so large or negative arguments wrap instead
// of overflowing.
uint64_t FlightPlan::dice_seed(int64_t level, int64_t rank) {
  return uint64_t(0x5EED0u + 7919u * uint64_t(level) + 104729u * uint64_t(rank));
}

json FlightPlan::plan(const json& base, const json& route, int64_t level, int64_t rank,
                      const std::vector<int64_t>& support, int64_t stars) {
  // The base stays untouched. The references taken into this copy below survive later insertions
  // such as stage["mission"], because a JSON object keeps its members in a std::map, whose nodes
  // do not move.
  json stage = base;
  if (!stage.is_object()) return stage;
  json& camp = stage["campaign"];
  const PlanRules rules_in = plan_table().read(base);
  const std::vector<double>& story = rules_in.story;
  const json& episodes = jget(camp, "episodes");

  int64_t chapter = 0;
  bool main = false;
  // The last story station not beyond the level decides the chapter, and an exact hit makes it a
  // main station. With story [1, 8, 15], level 10 is a patrol in chapter 1 and level 8 is that
  // chapter's main station; a level before the first entry stays in chapter 0.
  for (size_t i = 0; i < story.size(); ++i) {
    int64_t at = rules::whole(story[i]);
    if (level >= at) chapter = int64_t(i);
    if (level == at) main = true;
  }
  const json entry = item(episodes, chapter);
  // Levels count from 1 and the route's list from 0. Main stations take colour 0, so the first
  // challenge factor applies to them as well.
  int64_t colour = main ? 0 : to_int(jget(item(jget(route, "levels"), level - 1), "rank"));

  // Difficulty grows by 1 per chapter and 0.055 per station within it: level 10 with chapter 1
  // starting at 8 gives 1.11. A slope_life of 0.2 then multiplies toughness by 1.222 before the
  // colour's factor.
  double f = double(chapter) + double(level - rules::whole(at(story, chapter, 0.0))) * 0.055;
  const PlanRules& r_ = rules_in;
  json& ranks = stage["ranks"];
  if (ranks.is_array() && rank >= 0 && size_t(rank) < ranks.size()) {
    json& r = ranks[size_t(rank)];
    scale(r, "toughness", (1.0 + r_.slope_life * f) * at(r_.challenge_life, colour, 1.0));
    scale(r, "speed", (1.0 + r_.slope_speed * f) * at(r_.challenge_speed, colour, 1.0));
    scale(r, "pace", (1.0 + r_.slope_density * f) * at(r_.challenge_density, colour, 1.0));
  }

  int64_t goal = main ? to_int(item(entry, 3), -1) : -1;

  // Moonquakes: patrols add one per colour class, then close ones are thinned
  // from the last entry down.
  std::vector<double> quakes;
  for (const json& q : item(entry, 7)) quakes.push_back(to_num(q));
  if (!main) {
    // Colour 2 at level 10 adds 14 and 31, as 10 % 4 is 2. Merged with episode entries 16 and 40
    // this sorts to 14, 16, 31, 40, and the thinning drops 16.
    for (int64_t k = 0; k < colour; ++k) quakes.push_back(double(12 + 17 * k + level % 4));
    std::sort(quakes.begin(), quakes.end());
    // Going down, each entry is compared with its neighbour before that one is judged itself, so a
    // close run collapses onto its first entry: 10, 13, 16 leaves 10, where an upward pass would
    // also keep 16. Erasing at k does not shift the entries still to be visited.
    for (size_t k = quakes.size(); k-- > 1;)
      if (quakes[k] - quakes[k - 1] < 4.0) quakes.erase(quakes.begin() + ptrdiff_t(k));
  }

  // One generator serves the quakes, then the gates, then the mission's seed. An added, removed or
  // reordered draw changes everything after it, so the quake list must be final by now.
  Pcg32 dice(dice_seed(level, rank));
  json safe = json::array();
  // One entry per quake in the same order; the mission carries both lists side by side.
  for (size_t k = 0; k < quakes.size(); ++k) safe.push_back(dice.unit() > 0.49 ? 1 : -1);
  json& modes = stage["modes"];
  json dummy = json::object();
  // Without a modes list, the writes below go to a local object that is dropped on return.
  json& rules = modes.is_array() && !modes.empty() ? modes[0] : dummy;
  if (rules.is_object() && rules.contains("gates") && rules["gates"].is_array()) {
    json& gates = rules["gates"];
    for (size_t j = 0; j < gates.size(); ++j) {
      // The draw sits behind the whole condition, so a gate left as configured uses up no dice.
      // Level 1 keeps every gate and a main station keeps its first.
      if (level > 1 && (j > 0 || !main) && gates[j].is_array() && gates[j].size() >= 2)
        gates[j][1] = dice.unit() > 0.5 ? 1 : -1;
    }
  }

  // Patrols rotate through the episodes' bosses: chapter 1, level 10 and five episodes give row 11
  // % 5 = 1. The floor of 1 avoids a division by zero when there are no episodes, and item then
  // returns null.
  const json& boss_row = main ? entry : item(episodes, (chapter + level) % std::max<int64_t>(1, int64_t(episodes.size())));
  std::string boss_name = to_str(item(boss_row, 1));
  rules["boss"] = boss_name;
  rules["skin"] = to_int(item(boss_row, 2));
  scale(rules, "boss_hp", 1.0 + f * r_.slope_boss);
  rules["code"] = two_digits(level);
  rules["name"] = main ? to_str(item(entry, 0)) : "月面巡逻 · " + two_digits(level);

  json& raiders = stage["raiders"];
  const json& kinds = item(entry, 6);
  if (raiders.is_array()) {
    for (size_t k = 0; k < raiders.size(); ++k)
      if (raiders[k].is_array() && !raiders[k].empty()) raiders[k][0] = to_int(item(kinds, int64_t(k)));
    // A patrol's first raider is replaced by one of the first four kinds, changing with the level:
    // level 10 takes entry 3.
    if (!main && !raiders.empty() && raiders[0].is_array() && !raiders[0].empty())
      raiders[0][0] = to_int(item(kinds, (level + 1) % 4));
  }

  json& hammer = stage["hammer"];
  json& rage = stage["rage"];
  json dummy_rank = json::object();
  json& rank_row = ranks.is_array() && rank >= 0 && size_t(rank) < ranks.size() ? ranks[size_t(rank)] : dummy_rank;
  auto bonus = [&](size_t i) { return i < r_.bonuses.size() ? r_.bonuses[i].amount : 0.0; };
  if (contains(support, 0)) add(hammer, "start", bonus(0));
  if (contains(support, 1)) add(rank_row, "hp", bonus(1));
  if (contains(support, 2)) add(rage, "tap", bonus(2));

  const json& chests = jget(camp, "chests");
  // Chest rewards add up: with thresholds 10, 20 and 30, a total of 25 stars earns the first two.
  // A missing threshold becomes the largest 64-bit value, which keeps that chest shut.
  if (stars >= to_int(item(item(chests, 0), 0), std::numeric_limits<int64_t>::max())) add(rank_row, "hp", 1);
  if (stars >= to_int(item(item(chests, 1), 0), std::numeric_limits<int64_t>::max())) add(hammer, "start", 1);
  if (stars >= to_int(item(item(chests, 2), 0), std::numeric_limits<int64_t>::max()) && hammer.is_object())
    scale_all(hammer["damage"], 1.1);

  json mission = {
      {"level", level},
      {"chapter", chapter},
      {"main", main},
      {"tag", colour},
      {"goal", goal},
      {"person", goal >= 0 ? to_str(item(item(jget(camp, "crew"), goal), 0)) : ""},
      {"quakes", quakes},
      {"safe", safe},
      {"seed", dice.next_u32()},
      {"summary", main ? to_str(item(entry, 4)) : "守住Quorvane，击退" + boss_name + "。"},
      {"outcome", main ? to_str(item(entry, 5)) : "本区已经恢复通行，星星已记入总数。"},
  };
  // loadout takes the chapter from here and adds its counter flag.
  stage["mission"] = mission;
  return stage;
}

// Runs after plan and once per stage: it adds and multiplies in place, so a second call would
// compound every change.
void FlightPlan::loadout(json& stage, int64_t rank, const std::string& core, const std::string& path, int64_t grade,
                         int64_t support) {
  if (!stage.is_object()) return;
  json& mission = stage["mission"];
  const json& shifts = jget(stage, "shifts");
  json& modes = stage["modes"];
  json dummy = json::object();
  json& rules = modes.is_array() && !modes.empty() ? modes[0] : dummy;
  int64_t chapter = jint(mission, "chapter");
  const PlanRules sh = plan_table().read(stage);

  bool counter = false;
  // From grade 2 on, the path counts as a counter when the weak list for the boss skin that plan
  // stored names it. The flag goes into the mission and lowers the boss's health at the end.
  if (grade >= 2) {
    const json& weak = jget(jget(shifts, "weak"), std::to_string(jint(rules, "skin")));
    for (const json& k : weak) counter = counter || to_str(k) == path;
  }
  mission["counter"] = counter;

  json& ranks = stage["ranks"];
  json dummy_rank = json::object();
  json& rank_row = ranks.is_array() && rank >= 0 && size_t(rank) < ranks.size() ? ranks[size_t(rank)] : dummy_rank;
  json& hammer = stage["hammer"];
  json& rage = stage["rage"];
  if (support == 0) add(rank_row, "hp", at(sh.assist, 0, 0.0));
  if (support == 1) add(hammer, "start", at(sh.assist, 1, 0.0));
  if (support == 2) add(rage, "tap", at(sh.assist, 2, 0.0));

  // The boss factors stack on the slope plan already applied. From 1000, a shell of 1.2, a high
  // tide of 1.5 (ranks above 0) and a break_rate of 0.25 on a counter give 1350.
  scale(rules, "boss_hp", at(sh.boss_shell, chapter, 1.0));
  if (rank > 0) scale(rules, "boss_hp", at(sh.high_tide, chapter, 1.0));
  // The contains test keeps operator[] from inserting an empty "hp".
  if (rules.contains("hp")) scale_all(rules["hp"], at(sh.chapter_pack, chapter, 1.0));

  // Grades are cumulative: with core_bonus 1.1, path_bonus 1.2 and up_bonus 0.5, grade 3
  // multiplies damage by 1.98 and also receives grade 2's addition to the hammer's start.
  double factor = 1.0;
  if (grade >= 1) factor *= sh.core_bonus;
  if (grade >= 2) {
    factor *= sh.path_bonus;
    add(hammer, "start", sh.bonus_roll);
  }
  if (grade >= 3) factor *= 1.0 + sh.up_bonus;
  if (hammer.is_object() && hammer.contains("damage")) scale_all(hammer["damage"], factor);
  if (counter) scale(rules, "boss_hp", 1.0 - sh.break_rate);
}

// Draws without replacement, so the draft holds up to three different indices into perk_rows. From
// 0 to 4, drawing position 1 takes 1 and leaves 0, 2, 3, 4; position 1 again takes 2. Fewer than
// three rows give a shorter draft, and the same seed over the same rows repeats it.
void FlightPlan::roll_cards(Trial& model, uint64_t seed) {
  Pcg32 roll(seed);
  std::vector<int64_t> pool;
  for (size_t i = 0; i < model.perk_rows().size(); ++i) pool.push_back(int64_t(i));
  model.draft.clear();
  for (int k = 0; k < 3 && !pool.empty(); ++k) {
    int64_t at = roll.range(0, int64_t(pool.size()) - 1);
    model.draft.push_back(pool[size_t(at)]);
    pool.erase(pool.begin() + at);
  }
}

// A win is worth 1 to 3 points, anything else 0. Reaching a threshold exactly is enough, and
// comparing as doubles lets a threshold be fractional: 2 hp misses 2.5.
int64_t FlightPlan::points(const Trial& model) {
  if (model.result != "win") return 0;
  const PlanRules r = plan_table().read(model.cfg);
  int64_t n = 1;
  if (double(model.hp) >= r.stars_remaining) n += 1;
  if (double(model.longest) >= r.stars_combo) n += 1;
  return n;
}


std::optional<std::string> FlightPlan::check_config(const json& s, const json& route, const json& cargo) {
  // The braced list is built before the loop starts, so all three checks run even if the first
  // finds a fault; their order decides which message is returned.
  for (std::string fault : {Trial::check_rules(s), plan_table().check(s), Forge::check_rules(s)})
    if (!fault.empty()) return fault;
  // Each colour class of the route needs its challenge factor.
  size_t classes = jget(route, "colors").is_array() ? std::max<size_t>(1, jget(route, "colors").size()) : 1;
  // Without this, a colour beyond a short list would quietly get the factor 1 from at().
  const json& ch = jget(jget(s, "campaign"), "challenge");
  for (const char* k : {"life", "speed", "density"})
    if (jget(ch, k).size() < classes)
      return "config/trials.json: campaign.challenge." + std::string(k) + " needs at least " +
             std::to_string(classes) + " entries";
  for (std::string fault : {route_table().check(route), Trial::check_cargo(cargo)})
    if (!fault.empty()) return fault;
  return std::nullopt;
}

}  // namespace qv
