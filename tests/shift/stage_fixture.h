// A small, round-numbered stage for the shift tests, independent of the tuned
// data files, plus helpers to place records on an emptied field.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "shift/trial.h"

namespace qv::test {

// Builds small JSON tables and Trial models for the shift tests and reads events back from them.
// The tables flow in one direction: settings() is extended by stage() with a fixed mission, bare()
// sets up a Trial from that and empties its field, and put() adds walkers by hand. The builders
// return values, so a test can change its copy before set-up without affecting others. The forge
// table is the exception: it is process-wide and installed once at start. Expected numbers in the
// tests follow from these tables, for instance speed 2.0 giving 2.0 / 60 of lane per step, so
// changing one here moves results elsewhere.
inline json settings() {
  return json::parse(R"({
    "span": 100, "ramp": [0, 10, 20, 30, 40], "alert_at": 50, "boss_at": 60, "boss_stop": 70,
    "quorvane": {"speed": 2.0, "midline": 0.0, "line": 0.06, "gate_time": 10.0, "mob_lock": 0.98,
                 "boss_lock": 1.03, "i_time": 1.0},
    "hammer": {"start": 2, "angry": 6, "extra_burst": 2, "interval": [0.5, 0.5, 0.5, 0.5], "rage_interval": 0.3,
               "damage": [10, 10, 10, 10], "speed": [2, 2, 2, 2], "fan_spread": 0.1, "rage_spread": 0.1,
               "fan_group": 2, "release": 0.2, "stagger": 0.03, "ricochets": 1, "extra_jumps": 1, "rage_extra": 1,
               "near_first": 0.36, "min_travel": 0.1, "max_travel": 1.0, "retarget_reach": 0.3,
               "aim_tolerance": 0.1, "return_reach": 0.1, "ricochet_damage": 0.5, "return_damage": 0.5,
               "home_speed": 1.0, "spin": 10},
    "rage": {"max": 100, "tap": 0, "per_kill": 5, "per_loot": 3, "duration": 5, "multiplier": 2},
    "ranks": [{"hp": 5, "toughness": 1, "speed": 1, "pace": 1}, {"hp": 4, "toughness": 2, "speed": 1, "pace": 1}],
    "raiders": [[0, 1, 1], [1, 1, 1], [2, 1, 1], [3, 1, 1], [4, 2, 1], [5, 3, 1]],
    "modes": [{"row": [3, 3, 3, 3, 3], "pack": [1, 1, 1, 1, 1], "period": [2, 2, 2, 2, 2],
               "hp": [10, 10, 10, 10, 10], "speed": [0.05, 0.05, 0.05, 0.05, 0.05],
               "guard_armor": [1, 1, 1, 1, 1], "gates": [[5, 1, 20], [15, -1, 20], [25, 1, 20]],
               "base": 1, "price": 4, "growth": 2, "boss_hp": 500, "boss_armor": [1, 2], "skin": 0,
               "boss": "测试王", "tiers": ["铁锤", "铜锤", "银锤", "金锤"]}],
    "day": [{"key": "dynamo", "art": "a", "craft": {"tool": "t0"}},
            {"key": "garden", "art": "b", "duration": 2.0, "slow": 0.5, "craft": {"tool": "t1"}},
            {"key": "beacon", "art": "c", "craft": {"tool": "t2"}}],
    "campaign": {
      "clear_delay": 2, "draft_at": 30, "safe_lead": 2, "quake_hit": 1, "pick_bonus": 10,
      "rescue_steps": [1], "locks": [30, 40],
      "perks": [["电弧", "", "", "arc", 0.5], ["回旋", "", "", "return", 2], ["维修", "", "", "heal", 2],
                ["急速", "", "", "haste", 0.8], ["重锤", "", "", "heavy", 1.5], ["加锤", "", "", "more", 3]],
      "story": [1, 5],
      "episodes": [["一", "甲王", 0, 0, "简报一", "结局一", [10, 11, 12, 13, 14, 15], [20, 22]],
                   ["二", "乙王", 4, -1, "简报二", "结局二", [20, 21, 22, 23, 24, 25], [30]]],
      "slope": {"life": 0.5, "speed": 0.1, "density": 0.2, "boss": 1.0},
      "challenge": {"life": [1, 1.1, 1.2, 1.3], "speed": [1, 1, 1, 1], "density": [1, 1, 1, 1.5]},
      "crew": [["阿栗"], ["小火苗"], ["铆钉"]],
      "bonuses": [["", "", 1], ["", "", 2], ["", "", 30]],
      "chests": [[10], [20], [30]],
      "stars": {"remaining": 3, "combo": 20}},
    "shifts": {"weak": {"0": ["ice", "giant"], "4": ["arc", "nova"]}, "assist": [1, 1, 20],
               "boss_shell": [1, 1.5], "chapter_pack": [1, 1.2], "duels": {"high_tide": [1, 1.3]},
               "core_bonus": 1.1, "path_bonus": 1.2, "up_bonus": 0.25, "bonus_roll": 1, "break_rate": 0.2}
  })");
}

// Classes of the stations: 0 at the story stations 1 and 5, the others cycle 1..3.
inline json route() {
  json levels = json::array(), pins = json::array();
  for (int i = 1; i <= 60; ++i) {
    // Stations count from 1 but lists from 0, so station 1 is levels[0]. Station 2 gets 1 + 2 = 3,
    // station 3 gets 1, station 4 gets 2, and station 5 is forced to 0.
    levels.push_back({{"rank", (i == 1 || i == 5) ? 0 : 1 + i % 3}});
    pins.push_back({0.1 * i, 0.0});
  }
  return {{"colors", {"a", "b", "c", "d"}}, {"pins", pins}, {"levels", levels}, {"challenge", 60}};
}

inline json cargo() {
  // Uses the keys of data/config/cargo.json, such as spring.jumps and shield.hp, with values that
  // are easy to follow by hand.
  return json::parse(R"({"spring": {"jumps": 2}, "coil": {"duplicate_speed": 1.5},
    "frost": {"duration": 1.5, "slow": 0.3, "duplicate_extension": 0.7}, "shield": {"hp": 2},
    "aid": {"restore": 3, "protection": 2.5}, "spark": {"energy": 40, "pulse_damage": 1.25}})");
}

// Round-numbered forge tables, installed for every shift test below.
inline json forge_config() {
  // The boss entries are keyed by digits written as text, as JSON requires, and 1 and 6 have none.
  // The limit common.max_fx is only 4, far below the 4096 that the table check permits, so a test
  // can reach it with a few effects.
  return json::parse(R"({
    "paths": {
      "arc": {"color": "7fe3ff", "cadence": 1.0, "radius": 0.2, "damage": 1.0, "boss": 1.0, "hops": 2,
              "echo_delay": 0.5, "echo": 0.5},
      "magnet": {"color": "c48bff", "cadence": 1.0, "radius": 0.2, "damage": 1.0, "boss": 1.0, "hold": 1.0,
                 "beat": 0.25, "pull": 0.5, "implosion": 2.0},
      "giant": {"color": "ffb347", "cadence": 1.0, "radius": 0.2, "damage": 1.0, "boss": 1.0, "after_delay": 0.5,
                "quake_radius": 1.5, "after_power": 0.5},
      "cyclone": {"color": "8dffb0", "cadence": 1.0, "radius": 0.15, "damage": 1.0, "boss": 1.0, "span": 2.0,
                  "amplitude": 0.1, "beat": 0.25, "dual_gap": 0.25},
      "ice": {"color": "a8e6ff", "cadence": 1.0, "radius": 0.2, "damage": 1.0, "boss": 1.0, "freeze": 1.0,
              "chains": 2, "chain_radius": 0.1, "chain": 0.5},
      "nova": {"color": "ff7a6b", "cadence": 1.0, "radius": 0.2, "damage": 1.0, "boss": 1.0, "fuse": 0.5,
               "split_gap": 0.1, "split_radius": 0.1, "split_damage": 0.5}
    },
    "common": {"max_fx": 4, "prime_cooldown": 0.5, "prime_radius": 1.5, "rage_cooldown": 2.0, "base_power": 1.0,
               "charge_scale": 0.0, "evolved_power": 2.0, "evolved_boss": 0.5},
    "bosses": {"move": 1.0, "span": 0.4, "approach": 0.1, "accel": 0.0, "last_push": 100, "break_bonus": 2,
               "0": {"period": 10, "tempo": 1, "weak": 2.0, "crack": 4, "armor": 0.5},
               "2": {"period": 10, "tempo": 1, "weak": 2.0, "inhale": 4, "windup": 2, "push": 0.1},
               "3": {"period": 10, "tempo": 1, "weak": 2.0, "rest": 3},
               "4": {"period": 10, "tempo": 1, "weak": 2.0, "charge": 3, "windup": 1, "dash": 2, "rush": 0.3},
               "5": {"period": 10, "tempo": 1, "weak": 2.0, "bite": 5, "gorge": 4, "swallow": 0.5},
               "7": {"period": 10, "tempo": 1, "weak": 2.0, "snap_time": 5, "windup": 1},
               "8": {"period": 10, "tempo": 1, "weak": 2.0, "daze": 3}}
  })");
}

// Initialising this variable is what installs the table: the comma drops the returned text and
// yields true. Being inline, it is one variable for the whole program even though several test
// files include the header. It runs during static initialisation, so Forge::use_config must not
// depend on a global of another file that is set up at run time.
inline const bool FORGE_READY = (Forge::use_config(forge_config()), true);

// The stage's guard and path-trait tables, for the tests of elites and the boss.
inline json duels() {
  // The stage itself carries just the high_tide pair under shifts.duels, so guards and traits are
  // absent until a test adds them.
  return json::parse(R"({
    "high_tide": [1, 1.3],
    "guards": {"block": [2, 3], "temper": [1.0, 1.5], "hard_bonus": 1, "frenzy": 2.0, "mitigation": 0.5,
               "break_stun": 0.8, "priming_depth": 0.5, "priming_time": 1.0, "while_priming": 0.25,
               "rock_boost": 1.5, "roar_limit": 0.3, "roar_push": 0.1, "enrage": 1.0, "ram_speed": 1.0},
    "traits": {"arc": {"on_pulse": 2, "charge": 5, "bolts": 2, "reach": 0.3, "surge": 0.5},
               "magnet": {"reach": 0.3, "drag": 1.0, "tether": 0.5, "release": 0.5},
               "giant": {"limit": 0.5, "push": 0.1, "execute_at": 0.3, "crush": 1.5},
               "cyclone": {"limit": 0.5, "hang": 0.5, "launch": 0.1, "reach": 0.3, "vortex": 1.5, "exposed": 1.5},
               "ice": {"fracture": 1.5, "lock": 1.0, "cooldown": 5.0, "release": 0.5},
               "nova": {"beat": 0.5, "ember": 2.0, "scorch": 0.1}}
  })");
}

inline json stage() {
  json s = settings();
  // The seed is fixed so that draws can be predicted; the set-up test repeats them with a
  // generator of its own. A goal of -1 lets a cleared night be won without a rescue, while goal 0
  // needs the saved flag. The lists quakes and safe belong together entry by entry, and
  // json::array() is spelled out because empty braces would not make a list.
  s["mission"] = {{"level", 1}, {"chapter", 0}, {"seed", 12345}, {"goal", -1}, {"person", ""},
                  {"quakes", json::array()}, {"safe", json::array()}};
  return s;
}

// A model set up from `s` whose field is then emptied, for placing records by hand.
inline std::unique_ptr<Trial> bare(json s = stage(), int64_t diff = 0, const std::string& core = "") {
  // The default stage is built anew for each call. Set-up still creates the opening line before it
  // is removed, so the random draws for those walkers are already spent; draft, shields, lane and
  // timers stay as set-up left them.
  auto m = std::make_unique<Trial>();
  m->setup(s, 0, diff, core);
  m->enemies.clear();
  m->events.clear();
  return m;
}

inline WalkerPtr put(Trial& m, double x, double y, double hp = 10.0, int64_t uid = 0, double v = 0.0) {
  auto w = std::make_shared<Walker>();
  // The counter is shared by all callers in the program, and its first value is 1001, clear of the
  // uids 1 to 17 that the opening line uses. A uid of 0 asks for an automatic one and so cannot be
  // requested itself.
  static int64_t next_uid = 1000;
  w->uid = uid ? uid : ++next_uid;
  // The point stores floats, so a test compares it with 0.5f or float(x), not with the double it
  // passed in.
  w->p = point(x, y);
  // A step works out p.x from orig, so a walker placed without it would leave its x on the next
  // tick.
  w->orig = x;
  w->hp = w->max = hp;
  w->v = v;
  // Goes to the end of the list, which matters because the enemy pass starts there: the walker
  // placed last moves first.
  m.enemies.push_back(w);
  // The shared pointer lets a test read the walker even after the model has dropped it from its
  // list.
  return w;
}

// An event kind written as its text in a test; a text that names no kind does
// not build.
struct Kind {
  EventKind kind;
  // Not explicit, so count(*m, "boss") converts by itself, and consteval forces the lookup to
  // happen while compiling.
  consteval Kind(const char* text) : kind(checked(text)) {}
  // Accepts a kind that is known only at run time.
  constexpr Kind(EventKind k) : kind(k) {}
  static consteval EventKind checked(const char* text) {
    auto k = event_kind(text);
    // A throw cannot be part of a constant expression, so reaching it stops the build; it is not
    // an exception to catch at run time.
    if (!k) throw "no such event kind";
    return *k;
  }
};

// Counts what has gathered since the events were last cleared, so a test interested in one step
// clears them before it.
inline int count(const Trial& m, Kind kind) {
  int n = 0;
  for (const Event& e : m.events) n += e.kind == kind.kind;
  return n;
}

// Returns the first match, or null when there is none. The pointer leads into the model's list and
// must not be used after that list is cleared or grows.
inline const Event* find(const Trial& m, Kind kind) {
  for (const Event& e : m.events)
    if (e.kind == kind.kind) return &e;
  return nullptr;
}

}  // namespace qv::test
