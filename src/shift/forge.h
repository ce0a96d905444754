// The forge: forged hammer paths (pulses, area fields, visual stamps), the
// elite guards' seal and skill cycle, and the boss's motion, windows and
// damage scaling. It draws no random numbers, so it runs in the daily too.
//
// `config/forge.json` (`paths`, `common`, `bosses`) is read once and shared by
// every forge; the root hands it over at start-up with `use_config`.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math2d.h"
#include "shift/field.h"

namespace qv {

using json = nlohmann::json;
class Trial;

class Forge {
 public:
  // One path record of `paths`; the numbers a path does not use stay 0.
  struct PathSpec {
    std::string color;
    double cadence = 1.0, radius = 0.0, damage = 1.0, boss = 1.0;
    double hops = 0, echo_delay = 0, echo = 0;                               // arc
    double hold = 0, beat = 1.0, pull = 0, implosion = 0;                    // magnet (beat also cyclone)
    double after_delay = 0, quake_radius = 1.0, after_power = 0;             // giant
    double span = 1.0, amplitude = 0, dual_gap = 0;                          // cyclone
    double freeze = 0, chains = 0, chain_radius = 0, chain = 0;              // ice
    double fuse = 0, split_gap = 0, split_radius = 0, split_damage = 0;      // nova
  };
  // A visual stamp for the gear-path painter. `line` holds the points of a
  // chain or bolt; for "sunder" `counter` carries the countering flag.
  struct Stamp {
    std::string kind;
    Vec2f p;
    double r = 0.0, age = 0.0, life = 0.0;
    InlineList<Vec2f, 8> line;
    bool counter = false;
  };
  using Points = InlineList<Vec2f, 8>;
  // Walkers found by an area search, in the order of `enemies`. Its buffer is lent by
  // the forge and handed back when the list dies, so nested searches never share
  // one and a running night keeps reusing the same few.
  class NearList {
   public:
    explicit NearList(std::vector<std::vector<WalkerPtr>>* spare) : spare_(spare) {
      if (!spare_->empty()) {
        items_ = std::move(spare_->back());
        spare_->pop_back();
      }
    }
    NearList(NearList&& o) noexcept : spare_(o.spare_), items_(std::move(o.items_)) { o.spare_ = nullptr; }
    NearList(const NearList&) = delete;
    NearList& operator=(const NearList&) = delete;
    NearList& operator=(NearList&&) = delete;
    ~NearList() {
      if (!spare_) return;
      items_.clear();
      spare_->push_back(std::move(items_));
    }
    void add(const WalkerPtr& w) { items_.push_back(w); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const WalkerPtr& operator[](size_t i) const { return items_[i]; }

   private:
    std::vector<std::vector<WalkerPtr>>* spare_;
    std::vector<WalkerPtr> items_;
  };
  // A timed area field; `source` is the struck walker's uid (echo only).
  struct Field {
    std::string kind;
    Vec2f p, base;
    double span = 0.0, r = 0.0, age = 0.0, next = 0.0, power = 0.0;
    int64_t track = 1;
    int64_t source = 0;
  };

  // Path state.
  bool active = false;
  std::string key;
  PathSpec spec;
  Color color;
  double next_pulse = 0.0;
  int64_t pulses = 0;
  std::vector<Stamp> effects;
  std::vector<Field> fields;
  bool counter = false;

  // Guards and boss.
  PooledMap<int64_t, WalkerPtr> guards;
  std::string boss_state;
  double boss_power = 1.0;
  double boss_meter = 0.0;
  int64_t boss_hits = 0;
  int64_t boss_cycle = -1;
  int64_t boss_tick = -1;
  double last_quake = -100.0;
  double held_x = 0.0, held_until = 0.0;
  double thaw_at = 0.0;
  double exposed_until = -1.0;
  double burn_until = -1.0, burn_tick = 0.0, burn_power = 0.0;
  double last_smash = -1.0;

  // Checks `config/forge.json` and shares it: "" when usable, else the fault (one
  // line naming the file and key; the table in use is then left unchanged).
  static std::string use_config(const json& forge);
  static std::string check_config(const json& forge);
  // The forge's keys of config/trials.json (the guards' values), checked: "" or the fault line.
  static std::string check_rules(const json& settings);
  static void use_file(const std::string& path);
  static const json& config();

  // Reads the stage's guard and trait tables; from the model's set-up.
  void setup(const Trial& model);
  // Equips a path by key; an unknown key leaves the forge inactive.
  void equip(const std::string& path);
  // The spark cargo strengthens the equipped path's pulses (on the forge's own copy).
  void boost_damage(double factor) { spec.damage *= factor; }

  void mark(const std::string& kind, Vec2f p, double radius, double life, const Points& line = {});
  void field(const std::string& kind, Vec2f p, double span, double r, double power, int64_t track,
             int64_t source = 0);
  NearList near_in_lane(const Trial& model, Vec2f at, double radius, int64_t track) const;
  void ring(Trial& model, const std::string& kind, Vec2f p, double r, double amount, int64_t track);
  void chain(Trial& model, Vec2f p, double r, double amount, int64_t track, int64_t omit_id);
  void pulse(Trial& model, const Hammer& hammer, Walker& enemy);
  void update(Trial& model, double dt);

  void recruit(Trial& model, const WalkerPtr& walker);
  void drop_guard(int64_t uid) { guards.erase(uid); }
  double guard_hit(Trial& model, Walker& guard, double amount);
  double advance_guard(Trial& model, Walker& guard, double d);
  void contact(Trial& model, Walker& boss);
  double scale_damage(Trial& model, double amount);
  void move_boss(Trial& model, Walker& boss, double dt);

  // Values read at set-up, public for the painters and tests.
  struct Guards {
    std::vector<double> block, temper;
    double hard_bonus = 0, frenzy = 1, mitigation = 1, break_stun = 0;
    double priming_depth = 0, priming_time = 1, while_priming = 1;
    double rock_boost = 0, roar_limit = 0, roar_push = 0, enrage = 1, ram_speed = 0;
    double boss_depth = 0.8;  // of the `quorvane` section
  };
  const Guards& guard_rules() const { return guard_; }

 private:
  void end_of(Trial& model, const Field& f);
  void update_cyclone(Trial& model, Field& f);
  void update_magnet(Trial& model, Field& f);
  double trait(const std::string& path, const std::string& name, double def = 0.0) const;

  // Numbers of config/forge.json the step reads, taken from the table in use once
  // and read again only when another table is put in use (or the boss's kind
  // changes). Each keeps the default of the place that reads it.
  struct Common {
    int64_t max_fx = 48;
    double prime_cooldown = 1, rage_cooldown = 1, prime_radius = 1, base_power = 1, charge_scale = 0;
    double evolved_power = 1, evolved_boss = 0;
  };
  struct BossTune {
    double move = 0, span = 0, last_push = 0, accel = 0, approach = 0, break_bonus = 1;
    double period = 10, tempo = 1, weak = 1, crack = 1, armor = 1, charge = 0, windup = 1, dash = 1, rush = 0;
    double bite = 0, gorge = 1, swallow = 1, snap_time = 0, snap_windup = 0, inhale = 1, push = 0, breath = 0;
    double daze = 0, rest = 0;
  };
  const Common& common();
  const BossTune& boss_tune(int64_t kind);
  // The stage's traits read on every boss hit and move, taken at set-up (the only
  // place `traits_` changes), each with the default of the place that reads it.
  struct HotTraits {
    double nova_beat = 1, ice_release = 0, magnet_release = 0, magnet_tether = 1;
    double cyclone_exposed = 1, ice_fracture = 1, giant_execute_at = 0, giant_crush = 1;
  };
  HotTraits hot_;

  Guards guard_;
  Common common_;
  int common_seen_ = -1;
  BossTune boss_tune_;
  int boss_seen_ = -1;
  int64_t boss_kind_ = 0;
  mutable std::vector<std::vector<WalkerPtr>> spare_;  // buffers lent to area searches
  json traits_;
  double boss_depth_ = 0.8;
  int64_t chapter_ = 0;
};

}  // namespace qv
