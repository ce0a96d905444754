// The night's simulation: one shift on the two-lane span, stepped in fixed
// steps of exactly 1/60 s. It never draws, plays or reads input; the rest of
// the game learns what happened from its fields and its `events` list.
//
// Reproducible to the bit: one generator `rng` seeded from the stage's
// mission, draws in a fixed order, lists walked in fixed directions and erased
// in order, field points in float and everything else in double, and no
// hardware transcendental (see platform/det_math.h).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/pcg32.h"
#include "shift/field.h"
#include "shift/forge.h"
#include "shift/ink.h"

namespace qv {

template <class T>
class RuleTable;

using json = nlohmann::json;

class Overtime;

// Market supply kinds: indices of `cargo_counts` and of the delivery flags.
enum Cargo { SPRING = 0, COIL = 1, FROST = 2, SHIELD = 3, AID = 4, SPARK = 5 };

class Trial {
 public:
  static constexpr double STEP = 1.0 / 60.0;

  // --- configuration read once in setup ---------------------------------
  struct Rank {
    double hp = 0.0;
    double toughness = 1.0;
    double speed = 1.0;
    double pace = 1.0;
  };
  struct GateRow {
    double time = 0.0;
    double side = 1.0;
    double strength = 0.0;
  };
  struct Raider {
    int64_t kind = 0;
    double hp = 1.0;
    double speed = 1.0;
  };
  struct Perk {
    std::string title;
    std::string key;
    double value = 0.0;
  };
  struct Kit {  // the `hammer` section
    int64_t start = 1, angry = 1, extra_burst = 0, fan_group = 1;
    int64_t ricochets = 0, extra_jumps = 0, rage_extra = 0;
    std::vector<double> interval, damage, speed;
    double rage_interval = 0.3, fan_spread = 0.0, rage_spread = 0.0, release = 0.0, stagger = 0.0;
    double near_first = 0.0, min_travel = 0.1, max_travel = 1.0;
    double retarget_reach = 0.0, aim_tolerance = 0.0, return_reach = 0.0;
    double ricochet_damage = 1.0, return_damage = 1.0, home_speed = 1.0, spin = 0.0;
  };
  struct Rules {  // entry 0 of `modes`
    std::vector<double> row, pack, period, hp, speed, guard_armor, boss_armor;
    std::vector<GateRow> gates;
    double base = 1.0, price = 1.0, growth = 0.0, boss_hp = 1.0;
    int64_t skin = 0;
    std::string boss;
    std::vector<std::string> tiers;
  };

  json cfg;
  Rules rules;
  Rank rank;
  Kit kit;
  json mission;

  // --- state ---------------------------------------------------------------
  // Tells this model apart from every other one the program made (not in the state
  // hash): a new night's model is never mistaken for the last one, whatever its address.
  uint64_t serial = next_serial();
  int64_t id = 0;
  int64_t diff = 0;
  double t = 0.0;
  int64_t tick_no = 0;
  std::string result;
  int64_t wave = 0;
  double lane = -0.51;
  double aim = -0.51;
  double dx = 0.0;
  int64_t hp = 0;
  int64_t hammers = 1;
  int64_t tier = 0;
  double energy = 0.0;
  double boost = 0.0;
  double invincible = 0.0;
  double shot_cd = 0.0;
  std::vector<WalkerPtr> enemies;
  std::vector<HammerPtr> shots;
  std::vector<PropPtr> props;
  std::vector<Event> events;
  WalkerPtr boss;
  bool cleared = false;
  int64_t kos = 0;
  int64_t chain = 0;
  double last_hit = -9.0;
  int64_t longest = 0;
  int64_t points = 0;
  int64_t blasts = 0;
  int64_t leaks = 0;
  int64_t bounces = 0, catches = 0, returned_hits = 0, panel_hits = 0;
  PooledMap<int64_t, int64_t> album_counts;
  int64_t step = 0;
  int64_t attempt = 0;
  PropPtr gate;
  PropPtr target_pod;
  bool saved = false;
  int64_t quake = 0;
  int64_t danger = 0;
  double warning = 0.0;
  std::string perk;
  std::vector<int64_t> draft;
  double chain_power = 0.0;
  int64_t extra_return = 0;
  double rate = 1.0;
  double power_scale = 1.0;
  std::string path_id;
  int64_t quality = 0;
  bool evolved = false;
  std::string part;
  json upgrade;
  bool homing = false;
  std::array<int64_t, 6> cargo_counts{};
  bool aid_ready = false;
  bool aid_used = false;
  std::string boss_hint;
  double quiet = 0.0;
  std::shared_ptr<Overtime> extra;  // night mods; none in the daily
  Forge forge;
  Ink ink;
  Pcg32 rng;

  // New records come from the night's own pools (see shift/pool.h).
  WalkerPtr new_walker() { return walker_pool_.make(); }
  HammerPtr new_hammer() { return hammer_pool_.make(); }
  PropPtr new_prop() { return prop_pool_.make(); }

  static uint64_t next_serial() {
    static uint64_t made = 0;
    return ++made;
  }

  // --- operations ------------------------------------------------------------
  void setup(const json& config, int64_t mode, int64_t challenge, const std::string& day_part = "");
  void tick(double dt);
  void signal_fx(EventKind kind, Vec2f where, EventData data = {});
  int64_t on_lane(double x) const { return x < midline_ ? -1 : 1; }
  int64_t side() const { return on_lane(lane); }

  // Waves, rows and props.
  void horde(double z);
  PropPtr block(const std::string& type, double x, double depth, double strength, int64_t reward);
  void spawn_special();
  void spawn_boss();
  double price(int64_t next) const;
  void split_hammer(Vec2f at, int64_t amount);

  // Targeting and flight.
  using Booked = std::vector<std::pair<int64_t, double>>;
  int64_t rounds() const;
  WalkerPtr target(int64_t track, const Booked& booked = {}, std::span<const int64_t> omit = {}) const;
  WalkerPtr nearest(Vec2f at, int64_t track, std::span<const int64_t> omit, double limit) const;
  WalkerPtr nearest(Vec2f at, int64_t track, std::initializer_list<int64_t> omit, double limit) const {
    return nearest(at, track, std::span<const int64_t>(omit.begin(), omit.size()), limit);
  }
  PropPtr active_prop() const;
  void flight(Hammer& hammer, const WalkerPtr& enemy, const PropPtr& prop, double bow);
  void fire();
  void update_shots(double dt);

  // Damage, rage, burst, perks, cargo and quakes.
  void hurt(const WalkerPtr& enemy, double amount);
  void charge(double value);
  void award(const EventText& text, Vec2f at);
  void mine(const PropPtr& prop, double amount);
  void breach(const WalkerPtr& walker);
  void take_hit(Vec2f at, int64_t damage, const EventText& message);
  void quake_tick();
  bool burst();
  void install(int64_t index);
  void evolve();
  void equip(const std::string& path, int64_t grade);
  // False, with nothing changed, when the cargo is refused.
  bool apply_cargo(const json& flags);

  // `config/cargo.json`, read on the first shift that carries cargo and kept.
  static void use_cargo_file(const std::string& path);
  static void use_cargo(const json& cargo);
  // The model's keys of config/trials.json, checked: "" or the fault line.
  static std::string check_rules(const json& settings);
  // config/cargo.json, checked: "" or the fault line.
  static std::string check_cargo(const json& cargo);

  // Private cargo and day-core values, readable for the view and tests.
  int64_t cargo_jumps() const { return cargo_jumps_; }
  double speed_factor() const { return speed_factor_; }
  double frost_duration() const { return frost_duration_; }
  double frost_slow() const { return frost_slow_; }
  const std::vector<Perk>& perk_rows() const { return perks_; }
  double draft_at() const { return draft_at_; }
  double boss_at() const { return boss_at_; }
  double span() const { return span_; }
  double line() const { return line_; }
  double rage_max() const { return rage_max_; }
  double rage_multiplier() const { return rage_multiplier_; }
  double next_row() const { return next_row_; }
  int64_t row_count() const { return row_; }

 private:
  void damage_rule(Vec2f at, int64_t damage, const EventText& message);
  void row_group();
  void props_pass(double dt);
  void enemy_pass(double dt);
  void walk(Walker& w, double dt);
  void strike(Hammer& hammer);
  void arc_jump(Hammer& hammer, const Walker& struck);
  void homebound(Hammer& hammer);
  bool returning(Hammer& hammer, double dt);  // true when caught
  Vec2f lock_point(const Hammer& hammer) const;
  bool lock_lost(const Hammer& hammer) const;
  void read_config(const json& config);
  // Every key the model reads from its stage: the field it fills, its default and its range.
  static const RuleTable<Trial>& rule_table();

  // Configuration.
  double span_ = 0.0, alert_at_ = 0.0, boss_at_ = 0.0, boss_stop_ = 0.0;
  std::vector<double> ramp_;
  double speed_ = 1.0, midline_ = 0.0, line_ = 0.0, gate_time_ = 1.0;
  double mob_lock_ = 1.0, boss_lock_ = 1.0, i_time_ = 0.0;
  double clear_delay_ = 1.0, draft_at_ = 0.0, safe_lead_ = 1.0, pick_bonus_ = 0.0;
  int64_t quake_hit_ = 1;
  std::vector<double> rescue_steps_, locks_;
  std::vector<Perk> perks_;
  double rage_max_ = 100.0, rage_tap_ = 0.0, per_kill_ = 0.0, per_loot_ = 0.0;
  double rage_duration_ = 0.0, rage_multiplier_ = 1.0;
  std::vector<Raider> raiders_;
  std::vector<double> quakes_;
  std::vector<int64_t> safe_;
  int64_t goal_ = -1;
  std::string person_;

  // Spawning.
  int64_t row_ = 0;
  double next_row_ = 0.0;
  int64_t age_id_ = 0;

  // Cargo and day-core values.
  int64_t cargo_jumps_ = 0;
  double speed_factor_ = 1.0;
  double frost_duration_ = 0.0;
  double frost_slow_ = 0.0;
  double quake_immune_until_ = 0.0;

  Booked booked_;  // reused by every volley so a running night does not allocate
  RecordPool<Walker> walker_pool_{128};
  RecordPool<Hammer> hammer_pool_{128};
  RecordPool<Prop> prop_pool_{16};
};

using Model = Trial;

}  // namespace qv
