/*
 * Simulates one night step by step: walkers come down the field, the player's hammers fly out and
 * return, and gates, cases and quakes change the odds. setup() fills the rules, seeds the
 * generator and places the first rows; equip() and apply_cargo() adjust that state afterwards, the
 * latter only before the first tick. Each tick() then spawns, throws, moves the hammers and moves
 * the walkers, in that order. Hits run from strike() into hurt() or mine(), and harm to the player
 * ends in damage_rule(). Effects go out as entries in `events`, and a non-empty `result` stops the
 * night.
 */
#include "shift/trial.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/assert.h"
#include "platform/det_math.h"
#include "platform/json_util.h"
#include "platform/rule_table.h"
#include "shift/overtime.h"
#include "shift/rules.h"

namespace qv {

// Comparing with a view tests the length before any character.
using namespace std::string_view_literals;

namespace {

using rules::entry;
using rules::move_toward;
using rules::numbers;
using rules::smoothstep;
using rules::whole;

const json NONE;

// An exact 0 has no side, so a player in the very middle matches neither half of the field in
// props_pass().
int sign_of(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

std::string str_of(int64_t n) { return std::to_string(n); }

// One holder serves every Trial in the process; switching the file changes what later cargo reads
// see.
rules::RuleFile& cargo_file() {
  static rules::RuleFile file("config/cargo.json");
  return file;
}

// The market's supplies of config/cargo.json.
struct CargoRules {
  // The defaults are neutral: factors of 1, additions of 0, and a kit that gives back one shield.
  int64_t jumps = 0, shield_hp = 0, restore = 1;
  double duplicate_speed = 1.0, frost_duration = 0.0, frost_slow = 0.0, duplicate_extension = 0.0;
  double protection = 0.0, energy = 0.0, pulse_damage = 1.0;
};

const RuleTable<CargoRules>& cargo_table() {
  static const RuleTable<CargoRules> table = [] {
    const rule::Range any{-1e6, 1e6}, count{-1e6, 100};
    RuleTable<CargoRules> t("config/cargo.json");
    t.whole("spring.jumps", QV_FIELD(jumps), count)
        .number("coil.duplicate_speed", QV_FIELD(duplicate_speed), any, rule::needed(1.0))
        .number("frost.duration", QV_FIELD(frost_duration), {-1e6, 3600})
        .number("frost.slow", QV_FIELD(frost_slow), any)
        .number("frost.duplicate_extension", QV_FIELD(duplicate_extension), {-1e6, 3600})
        .whole("shield.hp", QV_FIELD(shield_hp), {-1e6, 1000})
        // The kit fires on a hit that empties the shields; restoring none would leave the night running at 0.
        .whole("aid.restore", QV_FIELD(restore), {1, 1000}, rule::needed(1))
        .number("aid.protection", QV_FIELD(protection), {-1e6, 3600})
        .number("spark.energy", QV_FIELD(energy), any)
        .number("spark.pulse_damage", QV_FIELD(pulse_damage), any, rule::needed(1.0));
    return t;
  }();
  return table;
}

// The table in use, read again only when another file was put in use.
const CargoRules& cargo_rules() {
  // The reference returned is to this one static record, and a later call overwrites it once the
  // file's generation has moved. Use the values at once rather than keep the reference across a
  // file switch.
  static CargoRules rules;
  static int seen = -1;
  if (seen != cargo_file().generation()) {
    seen = cargo_file().generation();
    rules = cargo_table().read(cargo_file().get());
  }
  return rules;
}

}  // namespace

std::string Trial::check_cargo(const json& cargo) { return cargo_table().check(cargo); }

void Trial::use_cargo_file(const std::string& path) { cargo_file().use_file(path); }

void Trial::use_cargo(const json& cargo) {
  // Anything but an object is swapped for an empty object, so the table looks its keys up in an
  // object whatever was passed.
  cargo_file().use(cargo.is_object() ? cargo : json::object(), [](const json&) { return std::string(); });
}

// Events are only appended, in call order. The state hash is described as covering pending events,
// so adding, dropping or reordering a signal changes the fingerprint even when play is the same.
void Trial::signal_fx(EventKind kind, Vec2f where, EventData data) {
  events.push_back(Event{kind, where, std::move(data)});
}

// --- set-up ------------------------------------------------------------------

// Upper bounds keep a wild value from flooding a night: counts of hammers,
// rows and packs stay small enough that a wave fits in memory, and every real
// stays far from where sums could overflow.
const RuleTable<Trial>& Trial::rule_table() {
  using rule::needed;
  using rule::or_default;
  using Range = rule::Range;
  static const RuleTable<Trial> table = [] {
    // Several of these values become divisors: props_pass() divides by gate_time_, quake_tick() by
    // safe_lead_, row_group() by rank.pace and flight() by the hammer's speed. A zero there would
    // put infinite or NaN numbers into positions and timers.
    const Range any{-1e6, 1e6}, time{0, 3600, true}, pace{0, 1e3, true}, hammers{0, 100};
    RuleTable<Trial> t("config/trials.json");
    t.number("span", QV_FIELD(span_), time)
        .numbers("ramp", QV_FIELD(ramp_), t.count(1), {0, 3600}, 64)
        .number("alert_at", QV_FIELD(alert_at_), any)
        .number("boss_at", QV_FIELD(boss_at_), any)
        .number("boss_stop", QV_FIELD(boss_stop_), any);

    t.object("quorvane")
        .number("quorvane.speed", QV_FIELD(speed_), pace, needed(1.0))
        .number("quorvane.gate_time", QV_FIELD(gate_time_), time, needed(1.0))
        .number("quorvane.midline", QV_FIELD(midline_), {-1, 1})
        .number("quorvane.line", QV_FIELD(line_), any)
        .number("quorvane.mob_lock", QV_FIELD(mob_lock_), any, needed(1.0))
        .number("quorvane.boss_lock", QV_FIELD(boss_lock_), any, needed(1.0))
        .number("quorvane.i_time", QV_FIELD(i_time_), {0, 3600});

    // The lists measured against 4 are looked up by tier, which mine() stops raising at 3.
    t.object("hammer")
        .whole("hammer.start", QV_FIELD(kit.start), {1, 100}, needed(1))
        .whole("hammer.fan_group", QV_FIELD(kit.fan_group), {1, 100}, needed(1))
        .numbers("hammer.interval", QV_FIELD(kit.interval), t.count(4), {0, 60, true})
        .numbers("hammer.damage", QV_FIELD(kit.damage), t.count(4), any)
        .numbers("hammer.speed", QV_FIELD(kit.speed), t.count(4), pace)
        .number("hammer.rage_interval", QV_FIELD(kit.rage_interval), {0, 60, true}, needed(0.3))
        .number("hammer.min_travel", QV_FIELD(kit.min_travel), {0, 1e3, true}, needed(0.1))
        .number("hammer.home_speed", QV_FIELD(kit.home_speed), pace, needed(1.0))
        .number("hammer.max_travel", QV_FIELD(kit.max_travel), {0, 1e3}, needed(1.0))
        .whole("hammer.angry", QV_FIELD(kit.angry), hammers, needed(1))
        .whole("hammer.extra_burst", QV_FIELD(kit.extra_burst), hammers)
        .number("hammer.fan_spread", QV_FIELD(kit.fan_spread), any)
        .number("hammer.rage_spread", QV_FIELD(kit.rage_spread), any)
        .number("hammer.release", QV_FIELD(kit.release), any)
        .number("hammer.stagger", QV_FIELD(kit.stagger), any)
        .whole("hammer.ricochets", QV_FIELD(kit.ricochets), hammers)
        .whole("hammer.extra_jumps", QV_FIELD(kit.extra_jumps), hammers)
        .whole("hammer.rage_extra", QV_FIELD(kit.rage_extra), hammers)
        .number("hammer.near_first", QV_FIELD(kit.near_first), any)
        .number("hammer.retarget_reach", QV_FIELD(kit.retarget_reach), any)
        .number("hammer.aim_tolerance", QV_FIELD(kit.aim_tolerance), any)
        .number("hammer.return_reach", QV_FIELD(kit.return_reach), any)
        .number("hammer.ricochet_damage", QV_FIELD(kit.ricochet_damage), any, needed(1.0))
        .number("hammer.return_damage", QV_FIELD(kit.return_damage), any, needed(1.0))
        .number("hammer.spin", QV_FIELD(kit.spin), any)
        .across([](RuleFaults& f, const json&, const json& s, const std::string&) {
          const json& h = jget(s, "hammer");
          // flight() hands this pair to std::clamp, whose behaviour is undefined when the lower
          // bound is above the upper one.
          if (jnum(h, "max_travel") < jnum(h, "min_travel"))
            f.fail("hammer.max_travel", "must not be below hammer.min_travel");
        });

    t.object("rage")
        .number("rage.max", QV_FIELD(rage_max_), {0, 1e6, true}, needed(100.0))
        .number("rage.tap", QV_FIELD(rage_tap_), any)
        .number("rage.per_kill", QV_FIELD(per_kill_), any)
        .number("rage.per_loot", QV_FIELD(per_loot_), any)
        .number("rage.duration", QV_FIELD(rage_duration_), {-1e6, 3600})
        .number("rage.multiplier", QV_FIELD(rage_multiplier_), any, needed(1.0));

    // The row of the chosen difficulty; every row is checked.
    RuleTable<Rank> rank_row;
    rank_row.number("hp", QV_FIELD(hp), {1, 1000})
        .number("pace", QV_FIELD(pace), pace, needed(1.0))
        .number("toughness", QV_FIELD(toughness), any, needed(1.0))
        .number("speed", QV_FIELD(speed), any, needed(1.0));
    t.rows("ranks", t.count(2), rank_row, 16)
        .check("ranks", nullptr, [rank_row](Trial& m, const json& v) {
          // Reads m.diff, so the difficulty must be set before the table is filled, as setup()
          // does. An index outside the array reads a null row instead of running past the end.
          const json& rk = v.is_array() && m.diff >= 0 && size_t(m.diff) < v.size() ? v[size_t(m.diff)] : json();
          m.rank = rank_row.read(rk);
        });

    RuleTable<Raider> raider;
    raider.list("", t.count(3))
        .whole("[0]", QV_FIELD(kind), {-1e6, 1e6})
        .number("[1]", QV_FIELD(hp), any, needed(1.0))
        .number("[2]", QV_FIELD(speed), any, needed(1.0));
    // horde() picks a row by style, 0 to 5, so the order of these rows carries meaning: 4 and 5
    // are the elites.
    t.rows("raiders", QV_FIELD(raiders_), t.count(6), raider, 64);

    RuleTable<GateRow> gate;
    gate.list("", t.count(3))
        .number("[0]", QV_FIELD(time), any)
        .number("[1]", QV_FIELD(side), any, needed(1.0))
        .number("[2]", QV_FIELD(strength), any);
    // `wave` climbs to the last index of ramp, so the per-wave lists are measured against that
    // list's length.
    const auto waves = t.count_like("ramp", 1);
    t.list("modes", t.count(1))
        .object("modes[0]")
        .numbers("modes[0].row", QV_FIELD(rules.row), waves, {-1e6, 100})
        .numbers("modes[0].pack", QV_FIELD(rules.pack), waves, {-1e6, 100})
        .numbers("modes[0].hp", QV_FIELD(rules.hp), waves, any)
        .numbers("modes[0].speed", QV_FIELD(rules.speed), waves, any)
        .numbers("modes[0].guard_armor", QV_FIELD(rules.guard_armor), waves, any)
        .numbers("modes[0].period", QV_FIELD(rules.period), waves, {0, 3600, true})
        .numbers("modes[0].boss_armor", QV_FIELD(rules.boss_armor), t.count_like("ranks", 2), any)
        .rows("modes[0].gates", QV_FIELD(rules.gates), t.count(0), gate, 256)
        .number("modes[0].price", QV_FIELD(rules.price), {0, 1e6, true}, needed(1.0))
        .number("modes[0].boss_hp", QV_FIELD(rules.boss_hp), {0, 1e12, true}, needed(1.0))
        .number("modes[0].base", QV_FIELD(rules.base), any, needed(1.0))
        .number("modes[0].growth", QV_FIELD(rules.growth), any)
        .whole("modes[0].skin", QV_FIELD(rules.skin), {-1e6, 1e6})
        .text("modes[0].boss", QV_FIELD(rules.boss))
        .list("modes[0].tiers", t.count(4), 64)
        .check("modes[0].tiers", nullptr, [](Trial& m, const json& v) {
          // Cleared first, so reading the rules again replaces the names instead of appending to
          // them.
          m.rules.tiers.clear();
          for (const json& n : v) m.rules.tiers.push_back(to_str(n));
        });

    RuleTable<Perk> perk;
    // A row has five places, of which the title at 0, the key at 3 and the value at 4 are read.
    perk.list("", t.count(5)).text("[0]", QV_FIELD(title)).text("[3]", QV_FIELD(key)).number("[4]", QV_FIELD(value), any);
    t.object("campaign")
        .number("campaign.clear_delay", QV_FIELD(clear_delay_), time, needed(1.0))
        .number("campaign.safe_lead", QV_FIELD(safe_lead_), time, needed(1.0))
        .number("campaign.draft_at", QV_FIELD(draft_at_), any)
        .whole("campaign.quake_hit", QV_FIELD(quake_hit_), {-1e6, 1e6}, needed(1))
        .number("campaign.pick_bonus", QV_FIELD(pick_bonus_), any)
        .rows("campaign.perks", QV_FIELD(perks_), t.count(3), perk, 256)
        .numbers("campaign.rescue_steps", QV_FIELD(rescue_steps_), t.count(0), any, 64)
        .numbers("campaign.locks", QV_FIELD(locks_), t.count_like("campaign.rescue_steps"), {0, 1e6, true}, 64);
    return t;
  }();
  return table;
}

std::string Trial::check_rules(const json& settings) { return rule_table().check(settings); }

// Takes the quakes, goal and person from `mission`, not from the argument, so `mission` must be
// assigned before the call.
void Trial::read_config(const json& c) {
  rule_table().fill(*this, c);
  while (raiders_.size() < 6) raiders_.push_back({});

  quakes_ = numbers(jget(mission, "quakes"));
  safe_.clear();
  // Stored as exactly -1 or 1, with 0 counted as 1. quake_tick() negates the value to mark the
  // dangerous side and keeps 0 for "no warning yet", so a zero here would repeat the warning each
  // step.
  for (const json& s : jget(mission, "safe")) safe_.push_back(to_int(s) < 0 ? -1 : 1);
  // A missing goal becomes -1, which switches off both the rescue pods and the "lost" ending.
  goal_ = jint(mission, "goal", -1);
  person_ = jstr(mission, "person");
}

// The order matters: `diff` and `mission` are read while the rules load, the day's row overrides
// loaded frost values, and the hammers and shields are taken from the finished rules. The seed is
// set before the first random draw.
void Trial::setup(const json& config, int64_t mode, int64_t challenge, const std::string& day_part) {
  cfg = config;
  id = mode;
  diff = challenge;
  mission = jget(cfg, "mission");
  read_config(cfg);

  for (const json& row : jget(cfg, "day")) {
    // An empty day_part matches no row, and the first row with the right key wins.
    if (!day_part.empty() && jstr(row, "key") == day_part) {
      part = day_part;
      upgrade = row;
      homing = part == "dynamo"sv;
      if (part == "garden"sv) {
        frost_duration_ = jnum(row, "duration");
        frost_slow_ = jnum(row, "slow");
      }
      break;
    }
  }

  hammers = kit.start;
  hp = whole(rank.hp);

  rng.reseed(uint64_t(jint(mission, "seed", 0, 0, 0xFFFFFFFFll)));

  // A provisional draft; the perk roll replaces it, but these draws stay.
  std::vector<int64_t> pool;
  for (size_t i = 0; i < perks_.size(); ++i) pool.push_back(int64_t(i));
  draft.clear();
  for (int k = 0; k < 3 && !pool.empty(); ++k) {
    // Draws a position in the shrinking pool, not a perk number, so no perk comes up twice. With
    // five perks, drawing 2 and then 2 again takes perk 2 from 0 1 2 3 4 and then perk 3 from 0 1
    // 3 4. Fewer than three perks give a shorter draft.
    int64_t at = rng.range(0, int64_t(pool.size()) - 1);
    draft.push_back(pool[size_t(at)]);
    pool.erase(pool.begin() + at);
  }

  lane = -0.51;
  // The aim starts on the lane itself, so the player stands still until the aim is changed.
  aim = lane;
  energy = rage_tap_;
  forge.setup(*this);
  ink.setup(*this);

  // Room for a busy night, not a limit: the lists may still grow past it.
  enemies.reserve(256);
  shots.reserve(512);
  props.reserve(16);
  events.reserve(256);
  prime(album_counts);
  booked_.reserve(64);
  walker_pool_.reserve(256);
  hammer_pool_.reserve(512);
  prop_pool_.reserve(16);
  boss_hint.reserve(64);  // the boss's hints are set from literals while it fights
  // Five rows stand on the field from the start, at depths 0.67, 0.743, 0.816, 0.889 and 0.962.
  for (int k = 0; k < 5; ++k) horde(0.67 + 0.073 * k);
  next_row_ = 0.65;
}

// --- the step ------------------------------------------------------------------

namespace {

// What every step leaves true whatever the rules say: the timers that count
// down are held at zero, and every point on the field is a finite number (the
// rule tables bound every value that moves one). Shields and walkers' health
// are left out: both go below zero on purpose when the night or a walker ends.
void check_step(const Trial& m) {
#if QV_ASSERTS
  QV_ASSERT(std::isfinite(m.lane) && std::isfinite(m.t));
  QV_ASSERT(m.boost >= 0.0 && m.invincible >= 0.0);
  for (const WalkerPtr& w : m.enemies) {
    QV_ASSERT(std::isfinite(w->p.x) && std::isfinite(w->p.y));
    QV_ASSERT(w->flash >= 0.0 && w->stagger >= 0.0 && w->frost >= 0.0);
  }
  for (const PropPtr& p : m.props) QV_ASSERT(std::isfinite(p->p.x) && std::isfinite(p->p.y) && p->flash >= 0.0);
  for (const HammerPtr& h : m.shots) QV_ASSERT(std::isfinite(h->p.x) && std::isfinite(h->p.y));
#endif
}

}  // namespace

// dt must be above zero, because the lane's velocity is divided by it. The passes below share
// state, and their order is part of the outcome.
void Trial::tick(double dt) {
  if (!result.empty()) return;
  tick_no += 1;
  t += dt;
  shot_cd -= dt;
  boost = std::max(0.0, boost - dt);
  invincible = std::max(0.0, invincible - dt);

  // Quakes come before the lane moves in this step, and one that ends the night keeps the night
  // mod and all later passes from running.
  quake_tick();
  if (extra && result.empty()) extra->on_step(*this, dt);
  if (!result.empty()) return;

  // last_hit is the time of the last kill, not of the last blow: a chain lapses 1.7 seconds after
  // it.
  if (t - last_hit > 1.7) chain = 0;

  double old = lane;
  lane = move_toward(lane, std::clamp(aim, -0.91, 0.91), dt * speed_);
  dx = (lane - old) / dt;

  // At most one wave is entered per step, and ramp_[0] is never looked at here since the test
  // starts with the entry after the current wave.
  if (wave + 1 < int64_t(ramp_.size()) && t >= ramp_[size_t(wave + 1)]) {
    wave += 1;
    signal_fx(EventKind::WAVE, {0, 0}, wave);
  }
  // True only in the step that crosses alert_at_. With alert_at_ at 60 and a dt of 0.5, t = 60
  // signals, while at 60.5 the previous time is no longer below 60.
  if (t >= alert_at_ && t - dt < alert_at_) signal_fx(EventKind::INCOMING, {0, 0});
  if (t >= boss_at_ && !boss) spawn_boss();
  // Rows go on arriving beside the boss until boss_stop_.
  if (t >= next_row_ && t < boss_stop_) row_group();
  spawn_special();
  props_pass(dt);
  forge.update(*this, dt);
  if (shot_cd <= 0) fire();
  // Hammers land before the walkers move, so a walker killed in this step is already marked dead
  // when enemy_pass() reaches it and cannot breach.
  update_shots(dt);
  enemy_pass(dt);
  if (result.empty() && ink.enabled) ink.tick(*this, dt);

  // Quiet time adds up only after the boss has fallen, rows have stopped and the last dead walker
  // has left the list.
  if (cleared && t >= boss_stop_ && enemies.empty()) quiet += dt;
  if (t >= span_ || quiet >= clear_delay_) {
    // Winning needs the boss beaten and a shield left; with shields but no kill it is a timeout.
    // An unmet rescue goal then turns a win into "lost", which also forgoes the 125 points per
    // shield, so 3 shields are worth 375 only on a real win.
    result = cleared && hp > 0 ? "win" : (hp > 0 ? "timeout" : "breach");
    if (result == "win"sv && goal_ >= 0 && !saved) result = "lost";
    if (result == "win"sv) points += 125 * hp;
  }
  check_step(*this);
}

// --- waves, rows and props -------------------------------------------------------

void Trial::row_group() {
  horde(1.035);
  int64_t count = whole(entry(rules.pack, wave));
  if (extra && extra->giant()) count = extra->giant_night().pack;
  // Further rows of the pack stand 0.078 apart behind the first: a pack of three starts at 1.035,
  // 1.113 and 1.191.
  for (int64_t k = 1; k < count; ++k) horde(1.035 + 0.078 * double(k));
  // The wait grows with the pack so that larger groups don't raise the average flow. A period of 2
  // with a pack of 3 at pace 1.5 gives 2 * 3 / 1.5 = 4 seconds.
  next_row_ = t + entry(rules.period, wave) * double(count) / rank.pace;
}

void Trial::horde(double z) {
  row_ += 1;
  // During the first four waves, rows 1, 4, 7 and so on get one walker more. A giant night
  // replaces this number, and extra_foes is added on top of either.
  int64_t n = whole(entry(rules.row, wave)) + (row_ % 3 == 1 && wave < 4 ? 1 : 0);
  bool giant = extra && extra->giant();
  if (giant) n = extra->giant_night().count;
  if (extra) n += extra->extra_foes;
  for (int64_t j = 0; j < n; ++j) {
    // Centres each walker in an equal share of the width. Four walkers get f = 0.125, 0.375, 0.625
    // and 0.875, so x = -0.6675, -0.2225, 0.2225 and 0.6675 before the jitter.
    double f = (double(j) + 0.5) / double(n);
    double x = -0.89 + (0.89 - -0.89) * f;
    // The draws for each walker are made in a fixed order: x, speed, depth, gait, trot, free.
    // Adding, removing or moving one shifts every later draw of the night.
    x += rng.real(-0.017, 0.017);

    int style;
    // The first matching test wins, so an elite takes its slot even in a row of another style. Row
    // 12 with four walkers, after wave 0, has its elite at j = 0 because 12 % 4 is 0, and the rest
    // are style 1 because 12 % 5 is 2.
    if (j == row_ % n && row_ % 3 == 0 && wave > 0)
      style = wave >= 3 ? 5 : 4;
    else if (row_ % 5 == 2)
      style = 1;
    else if (j % 3 == 1)
      style = 2;
    else if (row_ % 2 == 1)
      style = 3;
    else
      style = 0;
    const Raider& raider = raiders_[size_t(style)];
    bool elite = style >= 4;

    // The rules allow zero and negative factors; the floor gives the walker some health before the
    // elite factor is applied.
    double health = std::max(0.01, rank.toughness * entry(rules.hp, wave) * raider.hp);
    if (elite) health *= entry(rules.guard_armor, wave);
    double v = entry(rules.speed, wave) * raider.speed * rank.speed;
    v *= rng.real(0.952, 1.048);
    age_id_ += 1;
    // Bends the row: walkers away from the middle start up to 0.021 farther back.
    double depth = z + std::fabs(f - 0.5) * 0.042;
    depth += rng.real(0.0, 0.02);

    auto w = new_walker();
    w->uid = age_id_;
    w->p = point(x, depth);
    w->gait = rng.unit();
    w->trot = rng.real(1.25, 2.08);
    w->free = rng.real(-0.19, 0.19);
    w->orig = x;
    w->v = v;
    w->hp = w->max = health;
    w->kind = raider.kind;
    w->s = elite ? 1.21 : (style == 1 ? 0.88 : 1.0);
    w->elite = elite;
    enemies.push_back(w);
    if (giant) {
      Overtime::Giant g = extra->giant_night();
      w->hp *= g.hp;
      // `max` follows the scaled health, so a giant starts at full strength.
      w->max = w->hp;
      w->s *= g.size;
      w->v *= g.speed;
    }
    // Recruited last, once health, size and speed are final.
    if (elite) forge.recruit(*this, w);
  }
}

PropPtr Trial::block(const std::string& type, double x, double depth, double strength, int64_t reward) {
  auto p = new_prop();
  p->type = type;
  p->p = point(x, depth);
  p->hp = p->max = strength;
  // The reward is read by type: for a gate it is the number of hammers it grants.
  p->n = reward;
  props.push_back(p);
  return p;
}

double Trial::price(int64_t next) const {
  // Counts the hammers gained since the start plus those on offer. With price 10, growth 2, base
  // 1, start 3, five hammers owned and one offered, it is 10 + 2 * (2 + 1 - 1) = 14.
  return std::ceil(rules.price + rules.growth * (double(hammers - kit.start + next) - rules.base));
}

void Trial::spawn_special() {
  if (t >= boss_at_) return;
  // Gate rows are used strictly in list order, at most one per step. A row dated earlier than the
  // one before it still waits for that one.
  if (step >= int64_t(rules.gates.size()) || t < rules.gates[size_t(step)].time) return;
  const GateRow& row = rules.gates[size_t(step)];
  int64_t n = whole(rules.base);
  // The pair takes opposite halves: side 1 puts the gate at x = 0.5 and its partner at -0.5, so
  // the player has to choose.
  gate = block("gate", 0.5 * row.side, 1.0, price(n), n);
  bool rescue = goal_ >= 0 && !saved &&
                std::find(rescue_steps_.begin(), rescue_steps_.end(), double(step)) != rescue_steps_.end();
  if (rescue) {
    // `attempt` picks the lock's strength and is counted up only afterwards, so the first pod uses
    // the first entry of locks_.
    target_pod = block("rescue", -0.5 * row.side, 1.0, entry(locks_, attempt), attempt);
    attempt += 1;
    signal_fx(EventKind::SOS, target_pod->p, person_);
  } else {
    block("case", -0.5 * row.side, 1.0, row.strength, std::min<int64_t>(tier + 1, 3));
  }
  step += 1;
}

void Trial::spawn_boss() {
  // Hammers in flight may still hold these props. Marking them dead before the list is emptied
  // lets lock_lost() see that the target is gone.
  for (const PropPtr& p : props) p->dead = true;
  props.clear();
  auto b = new_walker();
  // The walkers' ids are counted up from age_id_; -1 keeps the boss apart from them in bookings
  // and hit lists.
  b->uid = -1;
  b->p = point(0.0, 1.02);
  b->hp = b->max = rules.boss_hp * rank.toughness * entry(rules.boss_armor, diff);
  b->kind = rules.skin;
  b->big = true;
  b->s = 3.7;
  enemies.push_back(b);
  boss = b;
  signal_fx(EventKind::BOSS, point(0.0, 0.85), rules.boss);
}

void Trial::props_pass(double dt) {
  // Runs backwards so that an erase moves only entries already visited. A prop marked dead stays
  // in the list until the next pass.
  for (size_t i = props.size(); i-- > 0;) {
    PropPtr p = props[i];
    p->age += dt;
    p->flash = std::max(0.0, p->flash - dt);
    if (p->dead) {
      props.erase(props.begin() + ptrdiff_t(i));
      continue;
    }
    // A full depth of 1 takes gate_time_ seconds: at 8, a prop set at depth 1.0 would reach 0
    // after 8 seconds.
    p->p.y = float(double(p->p.y) - dt / gate_time_);
    if (double(p->p.y) > line_) continue;
    if (p->type == "gate"sv) {
      // The gate pays by where the player stands when it reaches the line, whoever's hits raised
      // `n` on the way.
      if (on_lane(p->p.x) == side())
        split_hammer(p->p, p->n);
      else
        signal_fx(EventKind::MISS, p->p, EventText("错过分裂门"));
    } else if (p->type == "rescue"sv) {
      signal_fx(
          EventKind::MISS, p->p,
          std::string(attempt < int64_t(rescue_steps_.size()) ? "金舱会再出现，换道砸锁" : "救援失败，结算时可重试"));
    } else {
      int s = sign_of(lane);
      // The near-miss note appears only if the player stood on the case's side. The remainder is
      // rounded up, so 2.3 left reads as 3.
      if (p->hp > 0 && s != 0 && s == sign_of(p->p.x))
        signal_fx(EventKind::MISS, p->p, EventText("差 ") + str_of(whole(std::ceil(p->hp))) + " 点破箱");
    }
    p->dead = true;
  }
}

void Trial::split_hammer(Vec2f at, int64_t amount) {
  // Added first, so the message shows the new total.
  hammers += amount;
  award(EventText("飞锤 +") + str_of(amount) + "   每轮 " + str_of(hammers) + " 把", at);
  signal_fx(EventKind::SPLIT, at, amount);
}

// Removes walkers marked dead earlier and moves the rest. A breaching walker is only marked here
// and leaves the list on the next pass, so an elite's drop_guard() runs again for the same uid
// then.
void Trial::enemy_pass(double dt) {
  // Only this pass removes walkers, so the record stays alive while it is looked at
  // (new ones may be appended meanwhile).
  for (size_t i = enemies.size(); i-- > 0;) {
    Walker& w = *enemies[i];
    w.flash = std::max(0.0, w.flash - dt);
    if (w.dead) {
      if (w.elite) forge.drop_guard(w.uid);
      enemies.erase(enemies.begin() + ptrdiff_t(i));
      continue;
    }
    if (w.big) {
      // The boss is moved by the forge alone and never reaches the breach test below.
      forge.move_boss(*this, w, dt);
      continue;
    }
    walk(w, dt);
    if (double(w.p.y) < line_) {
      WalkerPtr keep = enemies[i];
      if (w.elite) forge.drop_guard(w.uid);
      breach(keep);
      if (!result.empty()) return;
    }
  }
}

// `r` gathers every slowdown as one factor on the walker's speed. Frost of 0.3 leaves 0.7, while
// frozen or stunned sets it to 0, which also stops the gait and the time given to the guard.
void Trial::walk(Walker& w, double dt) {
  w.frost = std::max(0.0, w.frost - dt);
  double r = w.frost > 0 ? 1.0 - frost_slow_ : 1.0;
  if (extra && extra->floating()) r *= extra->float_speed(t);
  if (w.frozen > 0) {
    w.frozen = std::max(0.0, w.frozen - dt);
    r = 0.0;
  }
  if (w.stun > 0) {
    w.stun = std::max(0.0, w.stun - dt);
    r = 0.0;
  }
  if (w.elite) r *= forge.advance_guard(*this, w, dt * r);
  w.pull = move_toward(w.pull, 0.0, 0.15 * dt);
  w.stagger = std::max(0.0, w.stagger - dt);
  w.gait = dm::pmod(w.gait + dt * w.trot * r, 1.0);
  double bob = (w.kind == 1 || w.kind == 4) ? 0.51 : 0.18;
  // The stride makes the speed swing around w.v by the share `bob`. Both shares are below 1, so at
  // 0.51 it runs between 0.49 and 1.51 times the speed and the wobble alone never turns a walker
  // back.
  w.p.y = float(double(w.p.y) - w.v * dt * r * (1.0 + dm::sin(dm::TAU * w.gait) * bob));
  double a = (w.kind == 1 || w.kind == 4 || w.kind == 7) ? 0.075 : 0.028;
  // x is rebuilt from `orig` each step, so a direct change to it would be lost; a sideways push
  // has to go through `pull`, which fades by 0.15 a second. The `free` offset is absent beyond
  // depth 0.5 and complete by 0.13.
  w.p.x = float(w.orig + w.pull + a * dm::sin(3.1 * t + double(w.uid)) +
                w.free * (1.0 - smoothstep(0.13, 0.5, double(w.p.y))));
}

// --- targeting and flight ----------------------------------------------------------

int64_t Trial::rounds() const { return boost > 0 ? std::max(kit.angry, hammers + kit.extra_burst) : hammers; }

WalkerPtr Trial::target(int64_t track, const Booked& booked, std::span<const int64_t> omit) const {
  const WalkerPtr* best = nullptr;
  double best_cost = 0.0;
  for (const WalkerPtr& e : enemies) {
    if (e->dead || on_lane(e->p.x) != track) continue;
    if (!omit.empty() && std::find(omit.begin(), omit.end(), e->uid) != omit.end()) continue;
    double depth = double(e->p.y);
    if (depth > (e->big ? boss_lock_ : mob_lock_)) continue;
    // The lowest cost wins. The boss has a fixed cost just past near_first, and closer walkers get
    // 0.43 off. With near_first at 0.3, a walker at 0.25 costs -0.18, one at 0.33 costs 0.33, the
    // boss 0.34, and a walker at 0.36 comes after the boss.
    double cost = e->big ? kit.near_first + 0.04 : depth;
    if (!e->big && depth < kit.near_first) cost -= 0.43;
    double due = 0.0;
    for (const auto& [uid, force] : booked)
      if (uid == e->uid) due = force;
    // A walker already promised enough force to die is pushed behind the others, yet stays
    // eligible if nobody else is left. Smaller bookings add a little cost, which spreads a volley.
    if (due >= e->hp)
      cost += 1.9;
    else if (!e->big)
      cost += 0.027 * due;
    // Strictly less, so on a tie the earlier walker in the list is kept.
    if (!best || cost < best_cost) {
      best = &e;
      best_cost = cost;
    }
  }
  return best ? *best : nullptr;
}

WalkerPtr Trial::nearest(Vec2f at, int64_t track, std::span<const int64_t> omit, double limit) const {
  const WalkerPtr* best = nullptr;
  // Compares squared distances, and strictly: a walker exactly at the limit is not taken.
  double best_d = limit * limit;
  for (const WalkerPtr& e : enemies) {
    if (e->dead || on_lane(e->p.x) != track || double(e->p.y) > 1.04) continue;
    if (!omit.empty() && std::find(omit.begin(), omit.end(), e->uid) != omit.end()) continue;
    double d = double(field_dist_sq(e->p, at));
    if (d < best_d) {
      best = &e;
      best_d = d;
    }
  }
  return best ? *best : nullptr;
}

PropPtr Trial::active_prop() const {
  if (boss) return nullptr;
  for (const PropPtr& p : props)
    if (!p->dead && on_lane(p->p.x) == side() && double(p->p.y) > line_) return p;
  return nullptr;
}

// Needs an enemy or a prop, since without an enemy the prop is dereferenced. Exactly one lock is
// left set, and the enemy wins if both are given.
void Trial::flight(Hammer& h, const WalkerPtr& enemy, const PropPtr& prop, double bow) {
  h.from = h.p;
  h.lock_enemy = enemy;
  h.lock_prop = enemy ? nullptr : prop;
  h.to = enemy ? enemy->p : prop->p;
  h.progress = 0.0;
  h.arc = bow;
  h.duration = std::clamp(double(field_dist(h.from, h.to)) / h.speed, kit.min_travel, kit.max_travel);
  // Aims where the walker will be on landing: at speed 0.1 and a flight of 0.3 seconds, 0.03
  // nearer. The stride's wobble is ignored, so update_shots() checks the distance on arrival.
  // Homing flights and the boss are tracked live instead.
  if (enemy && !enemy->big && !homing) h.to.y = float(double(h.to.y) - enemy->v * h.duration);
}

void Trial::fire() {
  int64_t track = side();
  PropPtr cargo = active_prop();
  booked_.clear();
  auto book = [this](int64_t uid, double force) {
    for (auto& slot : booked_) {
      if (slot.first == uid) {
        slot.second += force;
        return;
      }
    }
    booked_.emplace_back(uid, force);
  };
  // Outbound hammers from earlier volleys are booked first, so a new volley doesn't pile onto
  // walkers already due to fall.
  for (const HammerPtr& h : shots)
    if (!h->back && h->lock_enemy && !h->lock_enemy->dead) book(h->lock_enemy->uid, h->force);

  WalkerPtr victim = target(track, booked_);
  if (!victim && !cargo) {
    // With nothing to hit, a short retry replaces the full interval and no FIRE event is sent.
    shot_cd = 0.032;
    return;
  }
  bool angry = boost > 0;
  int64_t n = rounds();
  double span = angry ? kit.rage_interval : entry(kit.interval, tier);
  span *= rate;
  if (extra) span *= extra->tempo(*this);
  shot_cd = span;

  double power = entry(kit.damage, tier) * (angry ? rage_multiplier_ : 1.0) * power_scale;
  if (extra) power *= extra->bonus;
  double speed = entry(kit.speed, tier) * speed_factor_;
  double bow_step = angry ? kit.rage_spread : kit.fan_spread;
  signal_fx(EventKind::FIRE, point(lane, 0.04), span);
  if (n <= 0) return;

  int64_t quota = 0;
  // With no walker in reach, the whole volley goes to the prop. A distant walker leaves it half,
  // and one within near_first leaves it a single hammer; of 7 hammers that is 7, 3 or 1.
  if (cargo) quota = !victim ? n : (double(victim->p.y) > kit.near_first ? std::max<int64_t>(1, n / 2) : 1);
  int64_t group_size = std::max<int64_t>(1, kit.fan_group);
  // Both divisions round up. Seven hammers in groups of 3 make 3 streams of width 3, filled as 3,
  // 3 and 1.
  int64_t streams = (n + group_size - 1) / group_size;
  int64_t width = (n + streams - 1) / streams;

  for (int64_t j = 0; j < n; ++j) {
    // Reorders 0 to n-1 without repeats so the prop's share is scattered over the fan. Five
    // hammers get 0 2 4 1 3 and six get 0 3 1 4 2 5; with a quota of 2, the first case sends j = 0
    // and 3 to the prop.
    int64_t share = n % 2 == 1 ? (2 * j) % n : j / 2 + (j % 2 == 1 ? n / 2 : 0);
    WalkerPtr enemy;
    PropPtr prop;
    if (share < quota) {
      prop = cargo;
    } else {
      // Chosen anew for each hammer, because every booking changes the costs.
      enemy = target(track, booked_);
      if (!enemy) prop = cargo;
    }
    if (!enemy && !prop) continue;
    if (enemy) book(enemy->uid, power);

    int64_t group = j / width;
    int64_t count = std::min(width, n - group * width);
    // Centres the fan on the lane: a group of three gets -1, 0 and 1, and a lone hammer gets 0.
    double off = double(j % width) - double(count - 1) / 2.0;
    auto h = new_hammer();
    h->p = point(std::clamp(lane + 0.026 * off, -0.955, 0.955), 0.025);
    // Several streams share the interval evenly. With a span of 0.6 and 3 streams, each group
    // starts 0.2 after the one before, and a hammer one place off centre waits 0.028 more.
    h->delay = span * kit.release +
               (streams > 1 ? (double(group) + 0.14 * std::fabs(off)) * span / double(streams)
                            : std::fabs(off) * kit.stagger);
    h->flight_side = track;
    h->force = power;
    h->tier = tier;
    h->speed = speed;
    h->lead = j == 0;
    h->spin = 1.12 * off;
    h->blast = angry;
    h->jumps = kit.ricochets + cargo_jumps_ + (part == "beacon"sv ? kit.extra_jumps : 0) + (angry ? kit.rage_extra : 0);
    h->home_hits = 1 + extra_return;
    if (extra && extra->scale != 1.0) {
      h->has_scale17 = true;
      h->scale17 = extra->scale;
    }
    flight(*h, enemy, prop, off * bow_step);
    shots.push_back(h);
  }
}

// Call only with a lock set; without an enemy it reads the prop unchecked.
Vec2f Trial::lock_point(const Hammer& h) const { return h.lock_enemy ? h.lock_enemy->p : h.lock_prop->p; }

bool Trial::lock_lost(const Hammer& h) const {
  if (!h.has_lock()) return true;
  bool dead = h.lock_enemy ? h.lock_enemy->dead : h.lock_prop->dead;
  // A target that crosses to the other half counts as lost, since a hammer keeps to the side it
  // was thrown on.
  return dead || on_lane(lock_point(h).x) != h.flight_side;
}

void Trial::update_shots(double dt) {
  for (size_t i = shots.size(); i-- > 0;) {
    // Night-mod children may be appended meanwhile; only this pass removes hammers.
    Hammer& h = *shots[i];
    if (h.delay > 0) {
      h.delay -= dt;
      continue;
    }
    h.trail(h.p);
    h.spin += dt * kit.spin * (h.back ? -1.0 : 1.0) * (1.0 + 0.17 * double(h.tier));

    if (h.back) {
      if (returning(h, dt)) {
        // Must come before the erase, after which `h` may no longer be used.
        if (h.child17 && extra) extra->child_caught();
        shots.erase(shots.begin() + ptrdiff_t(i));
      }
      continue;
    }
    if (homing && lock_lost(h)) {
      // The bookings are left empty here, so a homing hammer picks by distance alone and skips the
      // walkers it has already struck.
      WalkerPtr next = target(h.flight_side, {}, h.hit);
      if (!next) {
        homebound(h);
        continue;
      }
      flight(h, next, nullptr, h.arc * 0.33);
    }

    h.progress = std::min(1.0, h.progress + dt / h.duration);
    // Zero at launch and landing and 1 halfway, so the bends below never shift either end of the
    // path.
    double f = dm::sin(dm::PI * h.progress);
    bool at_boss = h.lock_enemy && h.lock_enemy->big;
    if (homing || h.lock_prop || at_boss) h.to = lock_point(h);

    Vec2f p = lerp(h.from, h.to, h.progress);
    // The point the path bulges towards, kept inside the hammer's own half. An arc of 0.1 gives
    // 0.588 on the right and -0.412 on the left.
    double b = std::clamp(0.5 + 0.88 * h.arc, 0.035, 0.965);
    if (h.flight_side < 0) b -= 1.0;
    double x = double(p.x);
    x = x + (b - x) * 0.89 * f;
    if (at_boss) x = h.flight_side > 0 ? std::clamp(x, 0.015, 0.985) : std::clamp(x, -0.985, -0.015);
    double depth = double(p.y) + f * (0.048 - 0.09 * std::fabs(h.arc));
    if (extra && extra->floating()) depth += f * extra->float_arc();
    h.p = point(x, depth);

    if (h.progress >= 1.0) {
      h.p = h.to;
      // A led shot can arrive where the walker no longer is. Past aim_tolerance, the closest
      // unstruck walker within that distance takes the hit, or else the hammer turns home.
      if (lock_lost(h) || double(field_dist(lock_point(h), h.p)) > kit.aim_tolerance) {
        WalkerPtr next = nearest(h.p, h.flight_side, h.hit, kit.aim_tolerance);
        if (!next) {
          homebound(h);
          continue;
        }
        h.lock_enemy = next;
        h.lock_prop = nullptr;
      }
      strike(h);
    }
  }
}

void Trial::strike(Hammer& h) {
  if (h.lock_prop) {
    PropPtr prop = h.lock_prop;
    mine(prop, h.force);
    signal_fx(EventKind::HIT, prop->p, 0.0);
  } else {
    WalkerPtr e = h.lock_enemy;
    // Recorded before the arc and the ricochet look for their next walker, so neither picks this
    // one again.
    if (!h.struck(e->uid)) h.hit.push_back(e->uid);
    // Frost is reset to its full time by each hit, not added up.
    if (frost_duration_ > 0 && !e->big) e->frost = frost_duration_;
    hurt(e, h.force);
    signal_fx(EventKind::HIT, e->p, 0.0);
    arc_jump(h, *e);
    if (extra) extra->impact(*this, h, *e);
    if (forge.active && !h.child17) forge.pulse(*this, h, *e);
  }
  WalkerPtr next = h.jumps > 0 ? nearest(h.p, h.flight_side, h.hit, kit.retarget_reach) : nullptr;
  if (next) {
    h.jumps -= 1;
    // The loss compounds per jump: force 10 at a factor of 0.8 lands as 8, then 6.4.
    h.force *= kit.ricochet_damage;
    bounces += 1;
    signal_fx(EventKind::BOUNCE, h.p);
    flight(h, next, nullptr, next->p.x > h.p.x ? 0.055 : -0.055);
  } else {
    homebound(h);
  }
}

// The arc needs a jump in hand but doesn't spend it, and the second walker isn't added to h.hit,
// so the ricochet that follows may still go there. The beam is drawn on every third tick only; the
// damage applies each time.
void Trial::arc_jump(Hammer& h, const Walker& struck) {
  if (chain_power <= 0 || h.jumps <= 0) return;
  WalkerPtr other = nearest(struck.p, h.flight_side, h.hit, kit.retarget_reach);
  if (!other) return;
  if (tick_no % 3 == 0) signal_fx(EventKind::BEAM, struck.p, Beam{other->p, 0.0});
  hurt(other, h.force * chain_power);
}

void Trial::homebound(Hammer& h) {
  h.back = true;
  h.lock_enemy = nullptr;
  h.lock_prop = nullptr;
  // Emptied so that walkers struck on the way out can be struck again on the way back.
  h.hit.clear();
  h.force *= kit.return_damage;
  h.progress = 0.0;
}

bool Trial::returning(Hammer& h, double dt) {
  Vec2f hand = point(lane, 0.025);
  double gap = double(field_dist(h.p, hand));
  double pace = h.speed * kit.home_speed * dt;
  // Also guards the division below: past this test the gap is larger than the step, so the
  // fraction stays below 1 and the hammer can't overshoot the hand.
  if (gap <= pace + 0.017) {
    // Caught: a hammer back in the hand strikes nothing more.
    catches += 1;
    return true;
  }
  h.p = lerp(h.p, hand, pace / gap);
  if (h.home_hits > 0 && on_lane(h.p.x) == side()) {
    WalkerPtr e = nearest(h.p, side(), h.hit, kit.return_reach);
    if (e) {
      hurt(e, h.force);
      h.home_hits -= 1;
      returned_hits += 1;
      signal_fx(EventKind::HIT, e->p, 0.0);
    }
  }
  return false;
}

// --- damage, rage and burst ------------------------------------------------------------

void Trial::hurt(const WalkerPtr& enemy, double amount) {
  // Skipping the dead makes each kill count once, even when several hits land in the same step.
  if (!enemy || enemy->dead) return;
  Walker& e = *enemy;
  if (e.big)
    amount = forge.scale_damage(*this, amount);
  else if (e.seal > 0)
    amount = forge.guard_hit(*this, e, amount);
  e.hp -= amount;
  // A stagger must run out before another begins, whereas the flash restarts on every hit.
  if (!e.big && e.stagger == 0) e.stagger = 0.16;
  e.flash = 0.074;
  if (e.hp > 0) return;

  e.dead = true;
  chain += 1;
  last_hit = t;
  longest = std::max(longest, chain);
  kos += 1;
  // One more point per ten kills in the chain, up to ten: the 37th kill gives 13, and from the
  // 100th on each gives 20. The chain was raised just above, so this kill is included.
  points += e.big ? 1000 : 10 + std::min<int64_t>(10, chain / 10);
  album_counts[e.kind] += 1;
  signal_fx(EventKind::POP, e.p, e.big);
  charge(per_kill_);
  if (e.big) {
    cleared = true;
    boss_hint.clear();
    signal_fx(EventKind::CROWN, e.p);
  }
}

void Trial::charge(double value) {
  if (boost > 0) return;
  // READY is signalled only on the crossing. From 95 of 100, a gain of 10 stops at 100 and
  // signals; further gains do neither. While a burst runs, gains are dropped entirely.
  bool below = energy < rage_max_;
  energy = std::min(rage_max_, energy + value);
  if (below && energy >= rage_max_) signal_fx(EventKind::READY, point(lane, 0.0));
}

void Trial::award(const EventText& text, Vec2f at) {
  points += 100;
  charge(per_loot_);
  signal_fx(EventKind::LOOT, at, text);
}

bool Trial::burst() {
  if (energy < rage_max_ || boost > 0 || !result.empty()) return false;
  blasts += 1;
  // Started before the kills below, so a running boost makes charge() ignore the energy they would
  // bring.
  boost = rage_duration_;
  energy = 0.0;
  ink.stop(*this, true);
  signal_fx(EventKind::BURST, point(lane, 0.0));
  int64_t track = side();
  for (size_t i = 0; i < enemies.size(); ++i) {
    WalkerPtr e = enemies[i];
    // Deals exactly the remaining health, though a sealed walker's share still goes through
    // guard_hit().
    if (!e->dead && !e->big && on_lane(e->p.x) == track && double(e->p.y) < 0.42) hurt(e, e->hp);
  }
  return true;
}

void Trial::mine(const PropPtr& prop, double amount) {
  if (!prop || prop->dead) return;
  Prop& p = *prop;
  p.flash = 0.083;
  if (p.type == "gate"sv) {
    panel_hits += 1;
    // Gates count hits, not force. If the price is 10 with growth 2, the tenth hit raises the
    // offer by one, carries over any surplus and sets the next price to 12.
    p.hit += 1;
    if (p.hit >= p.max) {
      p.hit -= p.max;
      p.n += 1;
      // Both strength fields hold the current price, so the next level's
      // price shows in `hp` as well.
      p.max = p.hp = price(p.n);
      signal_fx(EventKind::STACK, p.p, p.n);
    }
    return;
  }
  p.hp -= amount;
  // The small margin keeps a rounding remainder from costing one more hit.
  if (p.hp > 0.001) return;
  p.dead = true;
  signal_fx(EventKind::BREAK, p.p, p.type);
  if (p.type == "rescue"sv) {
    saved = true;
    charge(rage_max_);
    signal_fx(EventKind::FREED, p.p, person_);
  } else if (tier < 3) {
    tier += 1;
    // The list of names may be shorter than the tiers; the name is then left blank.
    std::string name = size_t(tier) < rules.tiers.size() ? rules.tiers[size_t(tier)] : "";
    award(EventText(name) + "   " + str_of(hammers) + " 把齐发", p.p);
    signal_fx(EventKind::FORM, p.p, tier);
  } else {
    // At the top tier a case repairs one shield instead, never above the rank's own limit.
    hp = std::min(whole(rank.hp), hp + 1);
    charge(100.0);
    award("护盾修复 · 满能量", p.p);
  }
}

void Trial::breach(const WalkerPtr& walker) {
  // The walker is used up and counted as a leak even when invincibility absorbs the hit.
  walker->dead = true;
  leaks += 1;
  take_hit(walker->p, 1, "护盾 -1");
}

void Trial::take_hit(Vec2f at, int64_t damage, const EventText& message) {
  if (invincible > 0) return;
  // Set before the damage, so the aid kit can lengthen this window but not shorten it.
  invincible = i_time_;
  damage_rule(at, damage, message);
}

// Takes shields without asking about invincibility; quakes call it directly and bring their own
// check.
void Trial::damage_rule(Vec2f at, int64_t damage, const EventText& message) {
  chain = 0;
  hp -= damage;
  if (extra) extra->injury(*this);
  if (hp <= 0 && aid_ready) {
    const CargoRules& aid = cargo_rules();
    // Cleared as it fires, so one kit saves the player once.
    aid_ready = false;
    aid_used = true;
    hp = std::min(whole(rank.hp), aid.restore);
    double protection = aid.protection;
    invincible = std::max(invincible, protection);
    // Quakes ignore `invincible`, so the protection needs this second deadline to cover them too.
    quake_immune_until_ = t + protection;
    signal_fx(EventKind::DODGE, point(lane, 0.03));
    signal_fx(EventKind::LOOT, point(lane, 0.03), EventText("急救包生效！护盾恢复至 ") + str_of(hp));
    return;
  }
  signal_fx(EventKind::OUCH, at, message);
  if (hp <= 0) result = "breach";
}

void Trial::quake_tick() {
  if (quake >= int64_t(quakes_.size())) return;
  double q = quakes_[size_t(quake)];
  if (q - t > safe_lead_) return;
  int64_t safe = size_t(quake) < safe_.size() ? safe_[size_t(quake)] : 1;
  // `danger` at 0 means the coming quake hasn't been announced, so the warning is sent once.
  if (danger == 0) {
    danger = -safe;
    signal_fx(EventKind::WARN, point(0.5 * double(safe), 0.1), safe);
  }
  // Rises from 0 to 1 over the lead time: with a lead of 2 seconds and 0.5 left it is 0.75.
  warning = 1.0 - (q - t) / safe_lead_;
  if (q - t > 0) return;
  if (side() == danger) {
    if (!(t < quake_immune_until_)) damage_rule(point(lane, 0.1), quake_hit_, "月震！护盾 -1");
  } else {
    charge(pick_bonus_);
    signal_fx(EventKind::DODGE, point(lane, 0.02));
  }
  // Reset so that the next quake gets its own warning, at the earliest in the following step.
  danger = 0;
  warning = 0.0;
  quake += 1;
}

// --- the module pick, gear and cargo ----------------------------------------------------

void Trial::install(int64_t index) {
  // Only one perk can be taken per night, and only from the draft.
  if (!perk.empty() || std::find(draft.begin(), draft.end(), index) == draft.end()) return;
  if (index < 0 || size_t(index) >= perks_.size()) return;
  const Perk& row = perks_[size_t(index)];
  perk = row.key;
  if (row.key == "arc"sv) {
    chain_power = row.value;
  } else if (row.key == "return"sv) {
    extra_return = whole(row.value);
  } else if (row.key == "heal"sv) {
    hp = std::min(whole(rank.hp), hp + whole(row.value));
    charge(rage_max_);
  } else if (row.key == "haste"sv) {
    // A factor on the interval between volleys, so values below 1 throw faster.
    rate = row.value;
  } else if (row.key == "heavy"sv) {
    power_scale = row.value;
  } else if (row.key == "more"sv) {
    split_hammer(point(lane, 0.02), whole(row.value));
  }
  signal_fx(EventKind::MOD, point(lane, 0.05), row.title);
}

void Trial::evolve() {
  if (!forge.active || evolved) return;
  evolved = true;
  // Fills an empty perk slot, after which install() refuses any pick; a perk already chosen is
  // kept.
  if (perk.empty()) perk = "evolution";
  forge.mark("ascend", point(lane, 0.07), 0.2, 0.53);
  signal_fx(EventKind::HIT, point(lane, 0.08), 0.21);
}

void Trial::equip(const std::string& path, int64_t grade) {
  quality = std::clamp<int64_t>(grade, 0, 3);
  // Grades 0 and 1 carry no path. An unaccepted path is cleared again below, so path_id is set
  // only while the forge is active.
  path_id = quality >= 2 ? path : "";
  forge.equip(path_id);
  if (!forge.active) path_id = "";
  forge.counter = forge.active && jbool(mission, "counter");
}

// Works on top of setup() and equip(): it reads `homing`, `part` and forge.active, so it must
// follow both. A cargo with at least one item can be applied once; six empty flags succeed and
// leave the way open for another call.
bool Trial::apply_cargo(const json& flags) {
  if (id != 0 || jget(mission, "daily").is_object() || tick_no > 0) return false;
  if (!flags.is_array() || flags.size() != 6) return false;
  for (int64_t c : cargo_counts)
    if (c == 1) return false;
  bool any = false;
  for (size_t i = 0; i < 6; ++i) {
    cargo_counts[i] = to_int(flags[i]) > 0 ? 1 : 0;
    any = any || cargo_counts[i] == 1;
  }
  if (!any) return true;
  const CargoRules& c = cargo_rules();
  if (cargo_counts[SPRING]) cargo_jumps_ = c.jumps;
  if (cargo_counts[COIL]) {
    // A night that already homes gets the speed factor instead of a second, useless homing.
    if (homing) speed_factor_ = c.duplicate_speed;
    homing = true;
  }
  if (cargo_counts[FROST]) {
    if (part == "garden"sv) {
      // Garden nights keep their own slow and only gain time; elsewhere the cargo sets both
      // values.
      frost_duration_ += c.duplicate_extension;
    } else {
      frost_duration_ = c.frost_duration;
      frost_slow_ = c.frost_slow;
    }
  }
  if (cargo_counts[SHIELD]) {
    int64_t more = c.shield_hp;
    // The limit rises along with the shields, since later repairs are capped at rank.hp and would
    // otherwise cut the extra ones off.
    rank.hp += double(more);
    hp += more;
  }
  if (cargo_counts[AID]) aid_ready = true;
  if (cargo_counts[SPARK]) {
    charge(c.energy);
    if (forge.active) forge.boost_damage(c.pulse_damage);
  }
  return true;
}

}  // namespace qv
