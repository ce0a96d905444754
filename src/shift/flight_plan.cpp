#include "shift/flight_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "platform/json_util.h"
#include "platform/pcg32.h"
#include "shift/config_check.h"
#include "shift/trial.h"

namespace qv {

namespace {

const json NONE;

const json& item(const json& list, int64_t i) {
  if (!list.is_array() || i < 0 || size_t(i) >= list.size()) return NONE;
  return list[size_t(i)];
}

double num_at(const json& list, int64_t i, double def = 0.0) { return to_num(item(list, i), def); }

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
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

uint64_t FlightPlan::dice_seed(int64_t level, int64_t rank) {
  return uint64_t(0x5EED0u + 7919u * uint64_t(level) + 104729u * uint64_t(rank));
}

json FlightPlan::plan(const json& base, const json& route, int64_t level, int64_t rank,
                      const std::vector<int64_t>& support, int64_t stars) {
  json stage = base;
  if (!stage.is_object()) return stage;
  json& camp = stage["campaign"];
  const json& story = jget(camp, "story");
  const json& episodes = jget(camp, "episodes");

  int64_t chapter = 0;
  bool main = false;
  for (size_t i = 0; i < story.size(); ++i) {
    int64_t at = to_int(story[i]);
    if (level >= at) chapter = int64_t(i);
    if (level == at) main = true;
  }
  const json entry = item(episodes, chapter);
  int64_t colour = main ? 0 : to_int(jget(item(jget(route, "levels"), level - 1), "rank"));

  double f = double(chapter) + double(level - to_int(item(story, chapter))) * 0.055;
  const json& slope = jget(camp, "slope");
  const json& challenge = jget(camp, "challenge");
  json& ranks = stage["ranks"];
  if (ranks.is_array() && rank >= 0 && size_t(rank) < ranks.size()) {
    json& r = ranks[size_t(rank)];
    scale(r, "toughness", (1.0 + jnum(slope, "life") * f) * num_at(jget(challenge, "life"), colour, 1.0));
    scale(r, "speed", (1.0 + jnum(slope, "speed") * f) * num_at(jget(challenge, "speed"), colour, 1.0));
    scale(r, "pace", (1.0 + jnum(slope, "density") * f) * num_at(jget(challenge, "density"), colour, 1.0));
  }

  int64_t goal = main ? to_int(item(entry, 3), -1) : -1;

  // Moonquakes: patrols add one per colour class, then close ones are thinned
  // from the last entry down.
  std::vector<double> quakes;
  for (const json& q : item(entry, 7)) quakes.push_back(to_num(q));
  if (!main) {
    for (int64_t k = 0; k < colour; ++k) quakes.push_back(double(12 + 17 * k + level % 4));
    std::sort(quakes.begin(), quakes.end());
    for (size_t k = quakes.size(); k-- > 1;)
      if (quakes[k] - quakes[k - 1] < 4.0) quakes.erase(quakes.begin() + ptrdiff_t(k));
  }

  Pcg32 dice(dice_seed(level, rank));
  json safe = json::array();
  for (size_t k = 0; k < quakes.size(); ++k) safe.push_back(dice.unit() > 0.49 ? 1 : -1);
  json& modes = stage["modes"];
  json dummy = json::object();
  json& rules = modes.is_array() && !modes.empty() ? modes[0] : dummy;
  if (rules.is_object() && rules.contains("gates") && rules["gates"].is_array()) {
    json& gates = rules["gates"];
    for (size_t j = 0; j < gates.size(); ++j) {
      if (level > 1 && (j > 0 || !main) && gates[j].is_array() && gates[j].size() >= 2)
        gates[j][1] = dice.unit() > 0.5 ? 1 : -1;
    }
  }

  const json& boss_row = main ? entry : item(episodes, (chapter + level) % std::max<int64_t>(1, int64_t(episodes.size())));
  std::string boss_name = to_str(item(boss_row, 1));
  rules["boss"] = boss_name;
  rules["skin"] = to_int(item(boss_row, 2));
  scale(rules, "boss_hp", 1.0 + f * jnum(slope, "boss"));
  rules["code"] = two_digits(level);
  rules["name"] = main ? to_str(item(entry, 0)) : "月面巡逻 · " + two_digits(level);

  json& raiders = stage["raiders"];
  const json& kinds = item(entry, 6);
  if (raiders.is_array()) {
    for (size_t k = 0; k < raiders.size(); ++k)
      if (raiders[k].is_array() && !raiders[k].empty()) raiders[k][0] = to_int(item(kinds, int64_t(k)));
    if (!main && !raiders.empty() && raiders[0].is_array() && !raiders[0].empty())
      raiders[0][0] = to_int(item(kinds, (level + 1) % 4));
  }

  json& hammer = stage["hammer"];
  json& rage = stage["rage"];
  json dummy_rank = json::object();
  json& rank_row = ranks.is_array() && rank >= 0 && size_t(rank) < ranks.size() ? ranks[size_t(rank)] : dummy_rank;
  const json& bonuses = jget(camp, "bonuses");
  if (contains(support, 0)) add(hammer, "start", num_at(item(bonuses, 0), 2));
  if (contains(support, 1)) add(rank_row, "hp", num_at(item(bonuses, 1), 2));
  if (contains(support, 2)) add(rage, "tap", num_at(item(bonuses, 2), 2));

  const json& chests = jget(camp, "chests");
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
  stage["mission"] = mission;
  return stage;
}

void FlightPlan::loadout(json& stage, int64_t rank, const std::string& core, const std::string& path, int64_t grade,
                         int64_t support) {
  if (!stage.is_object()) return;
  json& mission = stage["mission"];
  const json& shifts = jget(stage, "shifts");
  json& modes = stage["modes"];
  json dummy = json::object();
  json& rules = modes.is_array() && !modes.empty() ? modes[0] : dummy;
  int64_t chapter = jint(mission, "chapter");

  bool counter = false;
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
  const json& assist = jget(shifts, "assist");
  if (support == 0) add(rank_row, "hp", num_at(assist, 0));
  if (support == 1) add(hammer, "start", num_at(assist, 1));
  if (support == 2) add(rage, "tap", num_at(assist, 2));

  scale(rules, "boss_hp", num_at(jget(shifts, "boss_shell"), chapter, 1.0));
  if (rank > 0) scale(rules, "boss_hp", num_at(jget(jget(shifts, "duels"), "high_tide"), chapter, 1.0));
  if (rules.contains("hp")) scale_all(rules["hp"], num_at(jget(shifts, "chapter_pack"), chapter, 1.0));

  double factor = 1.0;
  if (grade >= 1) factor *= jnum(shifts, "core_bonus", 1.0);
  if (grade >= 2) {
    factor *= jnum(shifts, "path_bonus", 1.0);
    add(hammer, "start", jnum(shifts, "bonus_roll"));
  }
  if (grade >= 3) factor *= 1.0 + jnum(shifts, "up_bonus");
  if (hammer.is_object() && hammer.contains("damage")) scale_all(hammer["damage"], factor);
  if (counter) scale(rules, "boss_hp", 1.0 - jnum(shifts, "break_rate"));
}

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

int64_t FlightPlan::points(const Trial& model) {
  if (model.result != "win") return 0;
  const json& stars = jget(jget(model.cfg, "campaign"), "stars");
  int64_t n = 1;
  if (double(model.hp) >= jnum(stars, "remaining")) n += 1;
  if (double(model.longest) >= jnum(stars, "combo")) n += 1;
  return n;
}


// --- configuration check -------------------------------------------------------

namespace {

constexpr int64_t STATIONS = 60;

}  // namespace

std::optional<std::string> FlightPlan::check_config(const json& s, const json& route, const json& cargo) {
  Checker c("config/trials.json");
  if (!c.object(s, "(top level)")) return c.fault;

  c.above(jget(s, "span"), "span", 0);
  c.numbers(jget(s, "ramp"), "ramp", 1);
  for (const char* k : {"alert_at", "boss_at", "boss_stop"}) c.number(jget(s, k), k);
  size_t waves = jget(s, "ramp").is_array() ? jget(s, "ramp").size() : 1;

  const json& q = jget(s, "quorvane");
  if (c.object(q, "quorvane")) {
    c.above(jget(q, "speed"), "quorvane.speed", 0);
    c.above(jget(q, "gate_time"), "quorvane.gate_time", 0);
    c.numbers_in(q, "quorvane.", {"midline", "line", "mob_lock", "boss_lock", "i_time"});
  }

  const json& h = jget(s, "hammer");
  if (c.object(h, "hammer")) {
    c.at_least(jget(h, "start"), "hammer.start", 1);
    c.at_least(jget(h, "fan_group"), "hammer.fan_group", 1);
    c.numbers(jget(h, "interval"), "hammer.interval", 4, 0);
    c.numbers(jget(h, "damage"), "hammer.damage", 4);
    c.numbers(jget(h, "speed"), "hammer.speed", 4, 0);
    c.above(jget(h, "rage_interval"), "hammer.rage_interval", 0);
    c.above(jget(h, "min_travel"), "hammer.min_travel", 0);
    c.above(jget(h, "home_speed"), "hammer.home_speed", 0);
    if (c.number(jget(h, "max_travel"), "hammer.max_travel") && jnum(h, "max_travel") < jnum(h, "min_travel"))
      c.fail("hammer.max_travel", "must not be below hammer.min_travel");
    c.numbers_in(h, "hammer.", {"angry", "extra_burst", "fan_spread", "rage_spread", "release", "stagger",
                                "ricochets", "extra_jumps", "rage_extra", "near_first", "retarget_reach",
                                "aim_tolerance", "return_reach", "ricochet_damage", "return_damage", "spin"});
  }

  const json& rage = jget(s, "rage");
  if (c.object(rage, "rage")) {
    c.above(jget(rage, "max"), "rage.max", 0);
    c.numbers_in(rage, "rage.", {"tap", "per_kill", "per_loot", "duration", "multiplier"});
  }

  const json& ranks = jget(s, "ranks");
  if (c.list(ranks, "ranks", 2)) {
    for (size_t i = 0; i < ranks.size(); ++i) {
      std::string k = "ranks[" + std::to_string(i) + "].";
      c.at_least(jget(ranks[i], "hp"), k + "hp", 1);
      c.above(jget(ranks[i], "pace"), k + "pace", 0);
      c.numbers_in(ranks[i], k, {"toughness", "speed"});
    }
  }

  const json& raiders = jget(s, "raiders");
  if (c.list(raiders, "raiders", 6))
    for (size_t i = 0; i < raiders.size(); ++i) c.numbers(raiders[i], "raiders[" + std::to_string(i) + "]", 3);

  const json& modes = jget(s, "modes");
  if (c.list(modes, "modes", 1) && c.object(modes[0], "modes[0]")) {
    const json& r = modes[0];
    for (const char* k : {"row", "pack", "hp", "speed", "guard_armor"})
      c.numbers(jget(r, k), std::string("modes[0].") + k, waves);
    c.numbers(jget(r, "period"), "modes[0].period", waves, 0);
    c.numbers(jget(r, "boss_armor"), "modes[0].boss_armor", ranks.is_array() ? ranks.size() : 2);
    const json& gates = jget(r, "gates");
    if (c.list(gates, "modes[0].gates", 0))
      for (size_t i = 0; i < gates.size(); ++i) c.numbers(gates[i], "modes[0].gates[" + std::to_string(i) + "]", 3);
    c.above(jget(r, "price"), "modes[0].price", 0);
    c.above(jget(r, "boss_hp"), "modes[0].boss_hp", 0);
    c.numbers_in(r, "modes[0].", {"base", "growth", "skin"});
    c.text(jget(r, "boss"), "modes[0].boss");
    c.list(jget(r, "tiers"), "modes[0].tiers", 4);
  }

  const json& camp = jget(s, "campaign");
  size_t chapters = 0;
  if (c.object(camp, "campaign")) {
    c.above(jget(camp, "clear_delay"), "campaign.clear_delay", 0);
    c.above(jget(camp, "safe_lead"), "campaign.safe_lead", 0);
    c.numbers_in(camp, "campaign.", {"draft_at", "quake_hit", "pick_bonus"});
    const json& perks = jget(camp, "perks");
    if (c.list(perks, "campaign.perks", 3)) {
      for (size_t i = 0; i < perks.size(); ++i) {
        std::string k = "campaign.perks[" + std::to_string(i) + "]";
        if (!c.list(perks[i], k, 5)) break;
        c.text(perks[i][0], k + "[0]");
        c.text(perks[i][3], k + "[3]");
        c.number(perks[i][4], k + "[4]");
      }
    }
    const json& steps = jget(camp, "rescue_steps");
    if (c.numbers(steps, "campaign.rescue_steps", 0)) c.numbers(jget(camp, "locks"), "campaign.locks", steps.size(), 0);

    const json& story = jget(camp, "story");
    if (c.numbers(story, "campaign.story", 1)) {
      chapters = story.size();
      for (size_t i = 0; i < story.size(); ++i) {
        double at = to_num(story[i]);
        if (at < 1 || at > STATIONS || (i > 0 && at <= to_num(story[i - 1])))
          c.fail("campaign.story[" + std::to_string(i) + "]", "must be an ascending station number 1..60");
      }
    }
    const json& crew = jget(camp, "crew");
    if (c.list(crew, "campaign.crew", 1))
      for (size_t i = 0; i < crew.size(); ++i) {
        std::string k = "campaign.crew[" + std::to_string(i) + "]";
        if (c.list(crew[i], k, 1)) c.text(crew[i][0], k + "[0]");
      }
    const json& eps = jget(camp, "episodes");
    size_t raider_rows = raiders.is_array() ? raiders.size() : 6;
    if (c.list(eps, "campaign.episodes", std::max<size_t>(1, chapters))) {
      for (size_t i = 0; i < eps.size(); ++i) {
        std::string k = "campaign.episodes[" + std::to_string(i) + "]";
        const json& e = eps[i];
        if (!c.list(e, k, 8)) break;
        c.text(e[0], k + "[0]");
        c.text(e[1], k + "[1]");
        c.number(e[2], k + "[2]");
        if (c.number(e[3], k + "[3]") && (to_num(e[3]) < -1 || to_num(e[3]) >= double(crew.is_array() ? crew.size() : 0)))
          c.fail(k + "[3]", "must be -1 or a crew index");
        c.text(e[4], k + "[4]");
        c.text(e[5], k + "[5]");
        c.numbers(e[6], k + "[6]", std::max<size_t>(4, raider_rows));
        c.numbers(e[7], k + "[7]", 0);
      }
    }
    const json& slope = jget(camp, "slope");
    if (c.object(slope, "campaign.slope")) c.numbers_in(slope, "campaign.slope.", {"life", "speed", "density", "boss"});
    const json& ch = jget(camp, "challenge");
    size_t classes = jget(route, "colors").is_array() ? std::max<size_t>(1, jget(route, "colors").size()) : 1;
    if (c.object(ch, "campaign.challenge"))
      for (const char* k : {"life", "speed", "density"})
        c.numbers(jget(ch, k), std::string("campaign.challenge.") + k, classes, 0);
    const json& bonuses = jget(camp, "bonuses");
    if (c.list(bonuses, "campaign.bonuses", 3))
      for (size_t i = 0; i < 3; ++i) {
        std::string k = "campaign.bonuses[" + std::to_string(i) + "]";
        if (c.list(bonuses[i], k, 3)) c.number(bonuses[i][2], k + "[2]");
      }
    const json& chests = jget(camp, "chests");
    if (c.list(chests, "campaign.chests", 3))
      for (size_t i = 0; i < 3; ++i)
        if (c.list(chests[i], "campaign.chests[" + std::to_string(i) + "]", 1))
          c.number(chests[i][0], "campaign.chests[" + std::to_string(i) + "][0]");
    const json& stars = jget(camp, "stars");
    if (c.object(stars, "campaign.stars")) c.numbers_in(stars, "campaign.stars.", {"remaining", "combo"});
  }

  const json& day = jget(s, "day");
  if (c.list(day, "day", 3)) {
    if (day.size() != 3) c.fail("day", "needs exactly 3 rows");
    for (size_t i = 0; i < day.size(); ++i) {
      std::string k = "day[" + std::to_string(i) + "]";
      c.text(jget(day[i], "key"), k + ".key");
      c.text(jget(day[i], "art"), k + ".art");
      if (jstr(day[i], "key") == "garden") c.numbers_in(day[i], k + ".", {"duration", "slow"});
      if (c.object(jget(day[i], "craft"), k + ".craft")) c.text(jget(jget(day[i], "craft"), "tool"), k + ".craft.tool");
    }
  }

  const json& shifts = jget(s, "shifts");
  if (c.object(shifts, "shifts")) {
    c.numbers(jget(shifts, "assist"), "shifts.assist", 3);
    c.numbers(jget(shifts, "boss_shell"), "shifts.boss_shell", chapters);
    c.numbers(jget(shifts, "chapter_pack"), "shifts.chapter_pack", chapters);
    const json& duels = jget(shifts, "duels");
    if (c.object(duels, "shifts.duels")) {
      c.numbers(jget(duels, "high_tide"), "shifts.duels.high_tide", chapters);
      // The guards' values have defaults; what is given must be usable, and the two
      // that divide a phase step must be above 0.
      const json& guards = jget(duels, "guards");
      if (!guards.is_null() && c.object(guards, "shifts.duels.guards")) {
        for (const char* key : {"block", "temper"})
          if (guards.contains(key)) c.numbers(guards[key], std::string("shifts.duels.guards.") + key, 1);
        for (const char* key : {"hard_bonus", "frenzy", "mitigation", "break_stun", "priming_depth", "while_priming",
                                "rock_boost", "roar_limit", "roar_push", "ram_speed"})
          if (guards.contains(key)) c.number(guards[key], std::string("shifts.duels.guards.") + key);
        for (const char* key : {"priming_time", "enrage"})
          if (guards.contains(key)) c.above(guards[key], std::string("shifts.duels.guards.") + key, 0);
      }
      const json& traits = jget(duels, "traits");
      if (!traits.is_null()) c.object(traits, "shifts.duels.traits");
    }
    c.numbers_in(shifts, "shifts.", {"core_bonus", "path_bonus", "up_bonus", "bonus_roll", "break_rate"});
    const json& weak = jget(shifts, "weak");
    if (c.object(weak, "shifts.weak")) {
      for (const json& e : jget(camp, "episodes")) {
        std::string kind = std::to_string(to_int(item(e, 2)));
        if (c.list(jget(weak, kind), "shifts.weak." + kind, 2))
          for (const json& p : jget(weak, kind)) c.text(p, "shifts.weak." + kind);
      }
    }
  }
  if (c.fault) return c.fault;

  Checker rc("config/moon_route.json");
  if (!rc.object(route, "(top level)")) return rc.fault;
  const json& colors = jget(route, "colors");
  rc.list(colors, "colors", 1);
  const json& pins = jget(route, "pins");
  if (rc.list(pins, "pins", STATIONS))
    for (size_t i = 0; i < pins.size(); ++i) rc.numbers(pins[i], "pins[" + std::to_string(i) + "]", 2);
  const json& levels = jget(route, "levels");
  if (rc.list(levels, "levels", STATIONS)) {
    for (size_t i = 0; i < levels.size(); ++i) {
      std::string k = "levels[" + std::to_string(i) + "].rank";
      if (rc.number(jget(levels[i], "rank"), k)) {
        double r = jnum(levels[i], "rank");
        if (r < 0 || r >= double(colors.is_array() ? colors.size() : 0)) rc.fail(k, "must index colors");
      }
    }
  }
  if (rc.number(jget(route, "challenge"), "challenge")) {
    double b = jnum(route, "challenge");
    if (b < 1 || b > STATIONS) rc.fail("challenge", "must be a station number 1..60");
  }
  if (rc.fault) return rc.fault;

  Checker cc("config/cargo.json");
  if (!cc.object(cargo, "(top level)")) return cc.fault;
  const std::pair<const char*, const char*> keys[] = {
      {"spring", "jumps"},  {"coil", "duplicate_speed"}, {"frost", "duration"},   {"frost", "slow"},
      {"frost", "duplicate_extension"}, {"shield", "hp"}, {"aid", "restore"},     {"aid", "protection"},
      {"spark", "energy"},  {"spark", "pulse_damage"}};
  for (const auto& [sec, key] : keys) cc.number(jget(jget(cargo, sec), key), std::string(sec) + "." + key);
  // The kit fires on a hit that empties the shields; restoring none would leave the night running at 0.
  cc.at_least(jget(jget(cargo, "aid"), "restore"), "aid.restore", 1);
  return cc.fault;
}

}  // namespace qv
