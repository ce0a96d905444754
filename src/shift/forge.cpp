/*
 * Runs the hammer path effects, the elite guards and the boss's turn of a trial, all tuned from
 * tables that also validate the configuration. A trial first goes through setup(), which caches
 * guard values and traits, and equip(), which fills `spec` for the chosen path. Hammer hits enter
 * through pulse(), which deals damage at once or lays down timed fields that update() later ages,
 * beats and ends. Contacts and fields leave timers such as `held_until` and `exposed_until`;
 * move_boss() reads the holds, and scale_damage() combines the timers with the window move_boss()
 * opened in `boss_state` and `boss_power`.
 */
#include "shift/forge.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/det_math.h"
#include "platform/json_util.h"
#include "platform/rule_table.h"
#include "shift/rules.h"
#include "shift/trial.h"

namespace qv {

// Comparing with a view tests the length before any character.
using namespace std::string_view_literals;

namespace {

// One rule file behind all Forge objects, created on first use. Its generation number is what
// common() and boss_tune() compare to know that their cached values are stale.
rules::RuleFile& shared() {
  static rules::RuleFile file("config/forge.json");
  return file;
}

using rules::entry;
using rules::move_toward;
using rules::numbers;
using rules::smoothstep;
using rules::whole;

// Accepts exactly six hex digits in either case, without a leading mark; a different length or a
// bad digit gives the default Color. Digits shift in from the left, so "00001f" runs 0, 0, 0, 0,
// 1, then 1 * 16 + 15 = 31.
Color hex_color(const std::string& s) {
  uint32_t v = 0;
  if (s.size() != 6) return Color{};
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return Color{};
    v = v * 16 + uint32_t(d);
  }
  return Color::rgb(v);
}

bool alive(const WalkerPtr& w) { return w && !w->dead; }

}  // namespace

namespace {

using rule::needed;
using rule::or_default;
const rule::Range ANY{-1e6, 1e6}, SHARE{0, 1e6}, POSITIVE{0, 1e6, true};

// One path record of config/forge.json: the keys every path has and its own;
// divisors must be above 0.
RuleTable<Forge::PathSpec> path_table(const std::vector<const char*>& own, const std::vector<const char*>& positive) {
  RuleTable<Forge::PathSpec> t;
  t.colour("color")
      .text("color", QV_FIELD(color))
      .number("cadence", QV_FIELD(cadence), SHARE, needed(1.0))
      .number("radius", QV_FIELD(radius), SHARE)
      .number("damage", QV_FIELD(damage), ANY, needed(1.0))
      .number("boss", QV_FIELD(boss), ANY, needed(1.0));
  struct Key {
    const char* key;
    double Forge::PathSpec::*field;
    double fallback;
  };
  // Master list of the optional number keys with their target fields and fallbacks. `beat`,
  // `quake_radius` and `span` fall back to 1 where the others use 0; `beat` paces repeated hits
  // and `span` is a divisor in update_cyclone().
  static const Key keys[] = {{"echo_delay", &Forge::PathSpec::echo_delay, 0}, {"echo", &Forge::PathSpec::echo, 0},
                             {"hold", &Forge::PathSpec::hold, 0},        {"pull", &Forge::PathSpec::pull, 0},
                             {"implosion", &Forge::PathSpec::implosion, 0}, {"beat", &Forge::PathSpec::beat, 1},
                             {"after_delay", &Forge::PathSpec::after_delay, 0},
                             {"quake_radius", &Forge::PathSpec::quake_radius, 1},
                             {"after_power", &Forge::PathSpec::after_power, 0}, {"span", &Forge::PathSpec::span, 1},
                             {"amplitude", &Forge::PathSpec::amplitude, 0}, {"dual_gap", &Forge::PathSpec::dual_gap, 0},
                             {"freeze", &Forge::PathSpec::freeze, 0},   {"chain_radius", &Forge::PathSpec::chain_radius, 0},
                             {"chain", &Forge::PathSpec::chain, 0},     {"fuse", &Forge::PathSpec::fuse, 0},
                             {"split_gap", &Forge::PathSpec::split_gap, 0},
                             {"split_radius", &Forge::PathSpec::split_radius, 0},
                             {"split_damage", &Forge::PathSpec::split_damage, 0}};
  // Compares the characters by way of std::string, since == on two const char* would compare
  // addresses.
  auto is = [](const std::vector<const char*>& list, const char* k) {
    return std::find_if(list.begin(), list.end(), [&](const char* x) { return std::string(x) == k; }) != list.end();
  };
  for (const Key& k : keys) {
    // A key named in neither list stays out of this path's table, so one path's record is not
    // asked for the keys of another.
    if (!is(own, k.key) && !is(positive, k.key)) continue;
    // The member pointer is copied into the accessor, which is kept in the table after the loop
    // variable is gone.
    auto field = [m = k.field](Forge::PathSpec& p) -> double& { return p.*m; };
    t.number(k.key, field, is(positive, k.key) ? POSITIVE : ANY, needed(k.fallback));
  }
  return t;
}

struct PathTable {
  const char* path;
  RuleTable<Forge::PathSpec> table;
};

const std::vector<PathTable>& path_tables() {
  static const std::vector<PathTable> tables = [] {
    std::vector<PathTable> out;
    out.push_back({"arc", path_table({"echo_delay", "echo"}, {})});
    // Added to the element already stored in `out`, because `hops` is a whole number and the
    // shared key list holds doubles alone. `chains` below is handled the same way.
    out.back().table.whole("hops", QV_FIELD(hops), {0, 100});
    out.push_back({"magnet", path_table({"hold", "pull", "implosion"}, {"beat"})});
    out.push_back({"giant", path_table({"after_delay", "quake_radius", "after_power"}, {})});
    out.push_back({"cyclone", path_table({"amplitude", "dual_gap"}, {"span", "beat"})});
    out.push_back({"ice", path_table({"freeze", "chain_radius", "chain"}, {})});
    out.back().table.whole("chains", QV_FIELD(chains), {0, 100});
    out.push_back({"nova", path_table({"fuse", "split_gap", "split_radius", "split_damage"}, {})});
    return out;
  }();
  return tables;
}

// Every key of config/forge.json. The common and boss keys are read by the
// pulses and the boss's turn where they act.
const RuleTable<NoFields>& forge_table() {
  static const RuleTable<NoFields> table = [] {
    RuleTable<NoFields> t("config/forge.json");
    t.object("paths");
    for (const PathTable& p : path_tables()) t.record(std::string("paths.") + p.path, p.table);
    t.object("common")
        .whole("common.max_fx", {1, 4096})
        .number("common.prime_cooldown", ANY)
        .number("common.prime_radius", ANY)
        .number("common.rage_cooldown", ANY)
        .number("common.base_power", ANY)
        .number("common.charge_scale", ANY)
        .number("common.evolved_power", ANY)
        .number("common.evolved_boss", ANY);
    t.object("bosses");
    for (const char* k : {"move", "span", "approach", "accel", "last_push"}) t.number(std::string("bosses.") + k, ANY);
    t.whole("bosses.break_bonus", {1, 1000});
    // The kinds with windows need their record and its own keys; the others may go without one.
    struct Kind {
      int kind;
      std::vector<const char*> numbers, positive;
    };
    // The second list of a kind holds the values that end up as divisors: `crack` and `gorge` in
    // scale_damage(), `inhale`, `windup` and `dash` in move_boss(). Kinds 2 and 7 keep `windup` in
    // the first list because there it is just added to or subtracted from a time.
    for (const Kind& k : {Kind{0, {"weak", "armor"}, {"crack"}}, Kind{1, {}, {}},
                          Kind{2, {"weak", "windup", "push"}, {"inhale"}}, Kind{3, {"weak", "rest"}, {}},
                          Kind{4, {"weak", "charge", "rush"}, {"windup", "dash"}},
                          Kind{5, {"weak", "bite", "swallow"}, {"gorge"}}, Kind{6, {}, {}},
                          Kind{7, {"weak", "snap_time", "windup"}, {}}, Kind{8, {"weak", "daze"}, {}}}) {
      RuleTable<NoFields> rec;
      rec.number("period", POSITIVE).number("tempo", ANY);
      for (const char* key : k.numbers) rec.number(key, ANY);
      for (const char* key : k.positive) rec.number(key, POSITIVE);
      // The last argument makes the record optional, which comes out true for kinds 1 and 6, whose
      // lists are empty. Those two have no case in move_boss() either and simply sway.
      t.record("bosses." + std::to_string(k.kind), rec, k.numbers.empty());
    }
    return t;
  }();
  return table;
}

// The forge's keys of config/trials.json: the guards' values (each with a
// default) and the boss's depth.
const RuleTable<Forge::Guards>& guard_table() {
  static const RuleTable<Forge::Guards> table = [] {
    RuleTable<Forge::Guards> t("config/trials.json");
    const std::string g = "shifts.duels.guards.";
    t.object("shifts.duels.guards", true)
        .numbers(g + "block", QV_FIELD(block), t.count(1), ANY)
        .maybe()
        .numbers(g + "temper", QV_FIELD(temper), t.count(1), ANY)
        .maybe()
        .number(g + "hard_bonus", QV_FIELD(hard_bonus), ANY, or_default(0))
        .number(g + "frenzy", QV_FIELD(frenzy), ANY, or_default(1))
        .number(g + "mitigation", QV_FIELD(mitigation), ANY, or_default(1))
        .number(g + "break_stun", QV_FIELD(break_stun), ANY, or_default(0))
        .number(g + "priming_depth", QV_FIELD(priming_depth), ANY, or_default(0))
        .number(g + "while_priming", QV_FIELD(while_priming), ANY, or_default(1))
        .number(g + "rock_boost", QV_FIELD(rock_boost), ANY, or_default(0))
        .number(g + "roar_limit", QV_FIELD(roar_limit), ANY, or_default(0))
        .number(g + "roar_push", QV_FIELD(roar_push), ANY, or_default(0))
        .number(g + "ram_speed", QV_FIELD(ram_speed), ANY, or_default(0))
        .number(g + "priming_time", QV_FIELD(priming_time), POSITIVE, or_default(1))
        .number(g + "enrage", QV_FIELD(enrage), POSITIVE, or_default(1))
        .object("shifts.duels.traits", true)
        .number("quorvane.boss_depth", QV_FIELD(boss_depth), ANY, or_default(0.8));
    return t;
  }();
  return table;
}

}  // namespace

std::string Forge::check_config(const json& forge) { return forge_table().check(forge); }

std::string Forge::check_rules(const json& settings) { return guard_table().check(settings); }

std::string Forge::use_config(const json& forge) { return shared().use(forge, check_config); }

void Forge::use_file(const std::string& path) { shared().use_file(path); }

const json& Forge::config() { return shared().get(); }

// Must run before the other per-trial calls: recruit() needs `guard_` and `chapter_`, move_boss()
// needs `boss_depth_`, and trait() reads `traits_`.
void Forge::setup(const Trial& model) {
  // Buffers for area searches, made here so the night's step finds them ready.
  spare_.clear();
  spare_.reserve(16);
  spare_.resize(4);
  for (auto& buffer : spare_) buffer.reserve(128);
  prime(guards);
  effects.reserve(size_t(jint(jget(config(), "common"), "max_fx", 48, 1, 4096)) + 1);
  fields.reserve(64);
  guard_table().fill(guard_, model.cfg);
  // Has to come before the `hot_` lines below, which look their values up in `traits_` through
  // trait().
  traits_ = jget(jget(jget(model.cfg, "shifts"), "duels"), "traits");
  boss_depth_ = guard_.boss_depth;
  chapter_ = jint(model.mission, "chapter");
  // Traits needed in every step or on every boss hit are copied into `hot_` once. The rest are
  // looked up by name when a pulse, beat or contact needs them. Factors default to 1, so a missing
  // trait changes nothing.
  hot_.nova_beat = trait("nova", "beat", 1.0);
  hot_.ice_release = trait("ice", "release");
  hot_.magnet_release = trait("magnet", "release");
  hot_.magnet_tether = trait("magnet", "tether", 1.0);
  hot_.cyclone_exposed = trait("cyclone", "exposed", 1.0);
  hot_.ice_fracture = trait("ice", "fracture", 1.0);
  hot_.giant_execute_at = trait("giant", "execute_at");
  hot_.giant_crush = trait("giant", "crush", 1.0);
  config();
}

// Rereads the common keys when the shared file's generation has moved on, otherwise returns the
// cached copy. The reference points at a member that a later call may refill in place.
const Forge::Common& Forge::common() {
  int seen = shared().generation();
  if (seen != common_seen_) {
    const json& c = jget(config(), "common");
    common_.max_fx = jint(c, "max_fx", 48, 1, 4096);
    common_.prime_cooldown = jnum(c, "prime_cooldown", 1.0);
    common_.rage_cooldown = jnum(c, "rage_cooldown", 1.0);
    common_.prime_radius = jnum(c, "prime_radius", 1.0);
    common_.base_power = jnum(c, "base_power", 1.0);
    common_.charge_scale = jnum(c, "charge_scale");
    common_.evolved_power = jnum(c, "evolved_power", 1.0);
    common_.evolved_boss = jnum(c, "evolved_boss");
    common_seen_ = seen;
  }
  return common_;
}

// Caches a single record, keyed by generation and kind. Asking for another kind overwrites the
// same object, so a reference from an earlier call then shows the new kind's values.
const Forge::BossTune& Forge::boss_tune(int64_t kind) {
  int seen = shared().generation();
  if (seen != boss_seen_ || kind != boss_kind_) {
    const json& all = jget(config(), "bosses");
    const json& rec = jget(all, std::to_string(kind));
    BossTune& b = boss_tune_;
    b.move = jnum(all, "move");
    b.span = jnum(all, "span");
    b.last_push = jnum(all, "last_push");
    b.accel = jnum(all, "accel");
    b.approach = jnum(all, "approach");
    b.break_bonus = jnum(all, "break_bonus", 1.0);
    // move_boss() divides by the period and takes a remainder with it, hence the lower bound just
    // above 0.
    b.period = jnum(rec, "period", 10.0, 1e-6);
    b.tempo = jnum(rec, "tempo", 1.0);
    b.weak = jnum(rec, "weak", 1.0);
    b.crack = jnum(rec, "crack", 1.0);
    b.armor = jnum(rec, "armor", 1.0);
    b.charge = jnum(rec, "charge");
    b.windup = jnum(rec, "windup", 1.0);
    b.dash = jnum(rec, "dash", 1.0);
    b.rush = jnum(rec, "rush");
    b.bite = jnum(rec, "bite");
    b.gorge = jnum(rec, "gorge", 1.0);
    b.swallow = jnum(rec, "swallow", 1.0);
    b.snap_time = jnum(rec, "snap_time");
    // The key `windup` feeds three fields: `windup` for kind 4, `snap_windup` for kind 7 and
    // `breath` for kind 2. Kind 4 divides by it, so that field defaults to 1, while the other two
    // default to 0.
    b.snap_windup = jnum(rec, "windup");
    b.inhale = jnum(rec, "inhale", 1.0);
    b.push = jnum(rec, "push");
    b.breath = jnum(rec, "windup");
    b.daze = jnum(rec, "daze");
    b.rest = jnum(rec, "rest");
    boss_seen_ = seen;
    boss_kind_ = kind;
  }
  return boss_tune_;
}

double Forge::trait(const std::string& path, const std::string& name, double def) const {
  return jnum(jget(traits_, path), name, def);
}

// Needs a non-empty path with an object record in the config; otherwise `key` stays empty and the
// path comparisons in pulse(), contact() and move_boss() all fail. `spec` is reset first so that
// no value of the previous path survives. Unlike common(), the filled `spec` does not follow a
// later config change until equip() runs again.
void Forge::equip(const std::string& path) {
  const json& rec = jget(jget(config(), "paths"), path);
  active = !path.empty() && rec.is_object();
  key = active ? path : "";
  spec = PathSpec{};
  if (!active) return;
  for (const PathTable& p : path_tables())
    if (path == p.path) p.table.fill(spec, rec);
  color = hex_color(spec.color);
}

// --- stamps, fields and area hits ---------------------------------------------

void Forge::mark(const std::string& kind, Vec2f p, double radius, double life, const Points& line) {
  // The cap is at least 1, so the loop below cannot erase from an empty list. Oldest stamps go
  // first: with a cap of 48 and 48 stamps present, one is dropped and the new one brings the count
  // back to 48.
  size_t cap = size_t(common().max_fx);
  while (effects.size() >= cap) effects.erase(effects.begin());
  effects.push_back(Stamp{kind, p, radius, 0.0, life, line, false});
}

void Forge::field(const std::string& kind, Vec2f p, double span, double r, double power, int64_t track,
                  int64_t source) {
  // Age and next beat both start at 0, so a cyclone or magnet field already beats in the first
  // update that sees it. `source` is the walker that a later echo must leave out.
  fields.push_back(Field{kind, p, p, span, r, 0.0, 0.0, power, track, source});
}

// Collects the living, non-boss walkers of one lane strictly within the radius, using a buffer
// from `spare_`. Callers damage and move walkers while going through this list, which keeps those
// changes out of the loop over model.enemies.
Forge::NearList Forge::near_in_lane(const Trial& model, Vec2f at, double radius, int64_t track) const {
  NearList out(&spare_);
  // The bound in double, like every other reach test of the model (a float bound
  // would round 0.22 squared up past a walker that `nearest` finds).
  double limit = radius * radius;
  for (const WalkerPtr& e : model.enemies) {
    if (e->dead || e->big || model.on_lane(e->p.x) != track || double(e->p.y) > 1.05) continue;
    if (double(field_dist_sq(e->p, at)) < limit) out.add(e);
  }
  return out;
}

// Hits one lane around a point and leaves a stamp. The boss takes nothing from it, as
// near_in_lane() skips big walkers.
void Forge::ring(Trial& model, const std::string& kind, Vec2f p, double r, double amount, int64_t track) {
  for (const WalkerPtr& w : near_in_lane(model, p, r, track)) model.hurt(w, amount);
  mark(kind, p, r, 0.36);
}

// Jumps from walker to walker, measuring each hop from the last one reached and never returning to
// a used one. `omit_id` is the walker already struck. With hops 3 and just B and C in reach, it
// hits B, then C from B, finds nobody on the third try and stops. The boss costs a hop and appears
// in the links.
void Forge::chain(Trial& model, Vec2f p, double r, double amount, int64_t track, int64_t omit_id) {
  InlineList<int64_t, 16> used{omit_id};
  Points links;
  Vec2f at = p;
  for (int64_t k = 0; k < whole(spec.hops); ++k) {
    WalkerPtr n = model.nearest(at, track, used, r);
    if (!n) break;
    used.push_back(n->uid);
    if (!n->big) model.hurt(n, amount);  // the chain passes through the boss unharmed
    links.push_back(n->p);
    at = n->p;
  }
  mark("arc", p, r, 0.23, links);
}

// --- pulses -------------------------------------------------------------------

void Forge::pulse(Trial& model, const Hammer& hammer, Walker& enemy) {
  // Runs ahead of the cooldown test, so touching the boss renews a hold or burn even when no pulse
  // is due.
  if (enemy.big) contact(model, enemy);
  if (model.t < next_pulse) return;
  const Common& common = this->common();
  bool prime = model.quality >= 3;
  pulses += 1;
  // The cooldown factors multiply. With cadence 2 and both factors 0.5, the next pulse is due 2 *
  // 0.5 * 0.5 = 0.5 after this one.
  next_pulse = model.t + spec.cadence * (prime ? common.prime_cooldown : 1.0) *
                             (hammer.blast ? common.rage_cooldown : 1.0);
  int64_t track = hammer.flight_side;
  double r = spec.radius * (prime ? common.prime_radius : 1.0);
  double force = entry(model.kit.damage, hammer.tier) * model.power_scale *
                 (hammer.blast ? model.rage_multiplier() : 1.0);
  // The square root makes extra rounds count for less and less. With base_power 1 and charge_scale
  // 0.25, 4 rounds give a factor of 1.5 and 16 rounds give 2.
  double amount = spec.damage * force * (common.base_power + common.charge_scale * std::sqrt(double(model.rounds())));
  if (model.evolved) amount *= common.evolved_power;
  // Copied because the hits below can move the struck walker itself, as the giant's push does,
  // while stamps and fields belong at the point of impact.
  Vec2f p = enemy.p;
  int64_t uid = enemy.uid;

  if (key == "arc"sv) {
    chain(model, p, r, amount, track, uid);
    // Kept at 1 or more because it is a divisor. `pulses` was already raised above, so a value of
    // 3 sets off the surge on pulses 3, 6, 9 and so on.
    int64_t every = std::max<int64_t>(1, whole(trait("arc", "on_pulse", 1)));
    if (pulses % every == 0) {
      model.charge(trait("arc", "charge"));
      InlineList<int64_t, 16> used{uid};
      Points bolts;
      // Each search starts again from the impact point, so the bolts fan out from it, whereas
      // chain() moves its starting point along.
      for (int64_t b = 0; b < whole(trait("arc", "bolts")); ++b) {
        WalkerPtr n = model.nearest(p, track, used, trait("arc", "reach"));
        if (!n) break;
        used.push_back(n->uid);
        model.hurt(n, amount * trait("arc", "surge"));
        bolts.push_back(n->p);
      }
      mark("surge", p, r, 0.32, bolts);
    }
    if (model.evolved) field("echo", p, spec.echo_delay, r, amount * spec.echo, track, uid);
  } else if (key == "magnet"sv) {
    field("magnet", p, spec.hold, r, amount, track);
  } else if (key == "giant"sv) {
    double limit = trait("giant", "limit"), push = trait("giant", "push");
    for (const WalkerPtr& w : near_in_lane(model, p, r, track)) {
      model.hurt(w, amount);
      // Pushes survivors back to a greater depth, but not past the limit; walkers already beyond
      // it stay put. With limit 0.9 and push 0.1, a walker at 0.85 lands on 0.9 and not 0.95.
      if (!w->dead && double(w->p.y) < limit) w->p.y = float(std::min(limit, double(w->p.y) + push));
    }
    mark("giant", p, r, 0.36);
    if (model.evolved) field("after", p, spec.after_delay, r * spec.quake_radius, amount * spec.after_power, track);
  } else if (key == "cyclone"sv) {
    field("cyclone", point(0.5 * double(track), 0.09), spec.span, r, amount, track);
  } else if (key == "ice"sv) {
    // The freeze is set, not added, so a repeated pulse does not stack it. The field gets the same
    // length, and its end delivers the shatter damage in end_of().
    for (const WalkerPtr& w : near_in_lane(model, p, r, track)) w->frozen = spec.freeze;
    field("ice", p, spec.freeze, r, amount, track);
  } else if (key == "nova"sv) {
    // Aims where the walker will be when the fuse runs out: depth 0.5 at speed 0.1 with a fuse of
    // 1 gives 0.4. The lower bound keeps the blast from landing in front of 0.054.
    double depth = std::max(0.054, double(p.y) - enemy.v * spec.fuse);
    field("nova", point(double(p.x), depth), spec.fuse, r, amount, track);
  }
}

// --- the forge step -------------------------------------------------------------

void Forge::update(Trial& model, double dt) {
  // At most one burn tick per step. `burn_tick` advances from its due time and not from the
  // current time, so a late step does not shift the rhythm.
  if (model.t < burn_until && model.t >= burn_tick && alive(model.boss)) {
    burn_tick += hot_.nova_beat;
    WalkerPtr boss = model.boss;
    model.hurt(boss, burn_power);
    mark("ember", boss->p, 0.14, 0.29);
  }
  // Going backwards lets an entry be erased without skipping its neighbour.
  for (size_t i = effects.size(); i-- > 0;) {
    effects[i].age += dt;
    if (effects[i].age >= effects[i].life) effects.erase(effects.begin() + ptrdiff_t(i));
  }
  // Fields made by end effects in this pass are appended past `i` and wait
  // for the next step; an ended field is copied out before its end runs.
  for (size_t i = fields.size(); i-- > 0;) {
    fields[i].age += dt;
    if (fields[i].age >= fields[i].span) {
      Field done = fields[i];
      fields.erase(fields.begin() + ptrdiff_t(i));
      end_of(model, done);
      continue;
    }
    if (fields[i].kind == "cyclone"sv) {
      // Worked on as a copy and written back by index. The update calls into the model, and if
      // `fields` grew meanwhile, a reference into it would dangle while the index stays right.
      Field f = fields[i];
      update_cyclone(model, f);
      fields[i] = f;
    } else if (fields[i].kind == "magnet"sv) {
      Field f = fields[i];
      update_magnet(model, f);
      fields[i] = f;
    }
  }
}

void Forge::update_cyclone(Trial& model, Field& f) {
  double u = f.age / f.span;
  f.p = point(double(f.track) * (0.5 + spec.amplitude * dm::sin(dm::TAU * u)), 0.09 + (1.02 - 0.09) * u);
  if (f.age < f.next) return;
  f.next += spec.beat;
  double radius = f.r + (model.evolved ? spec.dual_gap * 0.36 : 0.0);
  double limit = trait("cyclone", "limit"), hang = trait("cyclone", "hang"), launch = trait("cyclone", "launch");
  for (const WalkerPtr& w : near_in_lane(model, f.p, radius, f.track)) {
    model.hurt(w, f.power);
    // Stunned walkers still took the damage above but are not lofted again, so successive beats
    // cannot keep lifting the same one during its hang time.
    if (w->dead || w->stun > 0 || double(w->p.y) >= limit) continue;
    w->stun = hang;
    w->p.y = float(std::min(limit, double(w->p.y) + launch));
    mark("loft", w->p, 0.09, hang);
  }
  const WalkerPtr& boss = model.boss;
  double reach = trait("cyclone", "reach");
  // near_in_lane() leaves the boss out, so it gets its own reach test. It takes no damage here; it
  // becomes exposed, which raises later hits in scale_damage().
  if (alive(boss) && model.on_lane(boss->p.x) == f.track && double(field_dist_sq(boss->p, f.p)) <= reach * reach)
    exposed_until = model.t + trait("cyclone", "vortex");
}

void Forge::update_magnet(Trial& model, Field& f) {
  if (f.age < f.next) return;
  f.next += spec.beat;
  const WalkerPtr& boss = model.boss;
  double reach = trait("magnet", "reach");
  // The boss is not dragged directly. The field's position and a deadline are noted, and
  // move_boss() bends its path towards them.
  if (alive(boss) && model.on_lane(boss->p.x) == f.track && double(field_dist_sq(boss->p, f.p)) <= reach * reach) {
    held_x = double(f.p.x);
    held_until = model.t + trait("magnet", "drag");
  }
  for (const WalkerPtr& w : near_in_lane(model, f.p, f.r, f.track)) {
    // `pull` keeps the total sideways shift caused by magnets, so x minus `pull` stays the
    // walker's own line. Both old values must be read before the move: from x 0.5 with pull 0.1, a
    // move to 0.4 gives 0.4 - (0.5 - 0.1) = 0.
    double old_x = double(w->p.x), old_pull = w->pull;
    w->p = lerp(w->p, f.p, spec.pull);
    w->pull = double(w->p.x) - (old_x - old_pull);
    model.hurt(w, f.power);
  }
}

// Runs the closing effect of a field that has left the list. `f` must not refer into `fields`,
// because several branches append to it. A cyclone has no branch and ends without a further
// effect.
void Forge::end_of(Trial& model, const Field& f) {
  if (f.kind == "magnet"sv) {
    if (model.evolved) ring(model, "collapse", f.p, f.r, f.power * spec.implosion, f.track);
  } else if (f.kind == "echo"sv) {
    chain(model, f.p, f.r, f.power, f.track, f.source);
  } else if (f.kind == "after"sv) {
    ring(model, "giant", f.p, f.r, f.power, f.track);
  } else if (f.kind == "ice"sv) {
    int64_t shards = 0;
    for (const WalkerPtr& w : near_in_lane(model, f.p, f.r, f.track)) {
      model.hurt(w, f.power);
      // The list held living walkers, so `dead` here means this hit killed it. Up to `chains` such
      // kills leave a shard, with delays of 0.13, 0.176, 0.222 and so on, so that they burst one
      // after another.
      if (model.evolved && w->dead && double(shards) < spec.chains) {
        field("shard", w->p, 0.13 + 0.046 * double(shards), spec.chain_radius, f.power * spec.chain, f.track);
        shards += 1;
      }
    }
    mark("shatter", f.p, f.r, 0.4);
  } else if (f.kind == "shard"sv) {
    ring(model, "shatter", f.p, f.r, f.power, f.track);
  } else if (f.kind == "nova"sv) {
    ring(model, "nova", f.p, f.r, f.power, f.track);
    if (model.evolved) {
      // Two smaller blasts follow, one nearer and one farther, clamped to the field's depth. They
      // have a kind of their own, so they do not split again when they end.
      for (double dir : {-1.0, 1.0}) {
        double depth = std::clamp(double(f.p.y) + dir * spec.split_gap, 0.055, 1.01);
        field("child", point(double(f.p.x), depth), 0.15, spec.split_radius, f.power * spec.split_damage, f.track);
      }
    }
  } else if (f.kind == "child"sv) {
    ring(model, "nova", f.p, f.r, f.power, f.track);
  }
}

// --- elite guards -------------------------------------------------------------------

void Forge::recruit(Trial& model, const WalkerPtr& walker) {
  Walker& w = *walker;
  bool hard = model.diff > 0;
  w.seal = whole(entry(guard_.block, chapter_)) + (hard ? whole(guard_.hard_bonus) : 0);
  w.temper = entry(guard_.temper, chapter_) * (hard ? guard_.frenzy : 1.0);
  w.skill = w.kind == 0 ? "rock" : (w.kind == 7 ? "ram" : "roar");
  w.action = "approach";
  w.phase = 0.0;
  guards[w.uid] = walker;
}

// Takes one seal per hit and returns the damage to apply. With 3 seals, two hits are scaled by
// `mitigation` and the third breaks the guard at full damage. A counter or an active boost removes
// all seals at once.
double Forge::guard_hit(Trial& model, Walker& guard, double amount) {
  guard.seal = counter || model.boost > 0 ? 0 : guard.seal - 1;
  if (guard.seal > 0) return amount * guard_.mitigation;
  guard.action = "broken";
  guard.phase = 0.0;
  guard.s = 1.21;
  guard.stun = guard_.break_stun;
  mark("sunder", guard.p, 0.12, 0.39);
  // Relies on mark() having just appended the sunder stamp, so nothing may come between the two
  // lines.
  effects.back().counter = counter;
  return amount;
}

double Forge::advance_guard(Trial& model, Walker& g, double d) {
  if (g.action == "broken"sv || g.action == "spent"sv) return 1.0;
  if (g.action == "approach"sv) {
    if (double(g.p.y) > guard_.priming_depth) return 1.0;
    g.action = "tell";
  }
  if (g.action == "tell"sv) {
    g.phase += d / guard_.priming_time;
    g.s = 1.21 + 0.21 * dm::sin(dm::PI * g.phase) + 0.045 * dm::sin(31.0 * g.phase);
    if (g.phase < 1.0) return guard_.while_priming;
    g.action = "release";
    g.phase = 0.0;
    if (g.skill == "rock"sv) {
      // Rounded up, so even a small boost adds a whole seal: 1 * 1.2 gives 2.
      g.seal += whole(std::ceil(guard_.rock_boost * g.temper));
      mark("plate", g.p, 0.14, 0.38);
    } else if (g.skill == "roar"sv) {
      mark("roar", g.p, 0.23, 0.56);
      int64_t lane = model.on_lane(g.p.x);
      for (const WalkerPtr& w : model.enemies) {
        if (w.get() == &g || w->dead || w->big || w->frozen > 0 || model.on_lane(w->p.x) != lane) continue;
        double depth = double(w->p.y);
        // Walkers already at or in front of the limit must be skipped, or the max() below would
        // set them back to it. With limit 0.3 and a push of 0.2, one at 0.45 stops at 0.3.
        if (depth <= guard_.roar_limit || depth > 1.05) continue;
        w->p.y = float(std::max(guard_.roar_limit, depth - guard_.roar_push * g.temper));
      }
    } else {
      mark("rush", g.p, 0.15, 0.32);
    }
  }
  g.phase += d / guard_.enrage;
  if (g.phase >= 1.0) {
    g.s = 1.21;
    g.action = "spent";
    return 1.0;
  }
  g.s = 1.21 + 0.22 * dm::sin(dm::PI * g.phase);
  // The ram's charge swells and fades with the sine: factor 1 at the start, 1 + ram_speed * temper
  // halfway through, and back towards 1 at the end.
  return g.skill == "ram"sv ? 1.0 + dm::sin(dm::PI * g.phase) * guard_.ram_speed * g.temper : 1.0;
}

// --- the boss -------------------------------------------------------------------------

void Forge::contact(Trial& model, Walker& boss) {
  if (key == "ice"sv) {
    if (model.t < thaw_at) return;
    held_x = double(boss.p.x);
    held_until = model.t + trait("ice", "lock");
    thaw_at = model.t + trait("ice", "cooldown");
    mark("shatter", boss.p, 0.19, 0.37);
  } else if (key == "nova"sv) {
    // The first tick is scheduled only when no burn is running. Resetting it on each contact would
    // let rapid hits push the tick ahead of them indefinitely.
    if (model.t >= burn_until) burn_tick = model.t + hot_.nova_beat;
    burn_until = model.t + trait("nova", "ember");
    burn_power = entry(model.kit.damage, model.tier) * model.power_scale * double(model.hammers) *
                 trait("nova", "scorch");
  }
}

// Returns the damage a boss hit deals after the window, path and trait factors, and counts the hit
// towards breaking a shell or filling a devour. The window's factor is read first, so the hit that
// breaks it is still scaled by the closed window and the next one gets `weak`.
double Forge::scale_damage(Trial& model, double amount) {
  double factor = boss_power;
  const WalkerPtr& boss = model.boss;
  if (active) {
    if (key == "cyclone"sv && model.t < exposed_until) {
      factor *= hot_.cyclone_exposed;
    } else if (key == "ice"sv && model.t < held_until) {
      factor *= hot_.ice_fracture;
    } else if (key == "giant"sv && boss && boss->hp <= boss->max * hot_.giant_execute_at) {
      factor *= hot_.giant_crush;
      // Limits the stamp, not the damage: `last_smash` holds the time from which the next execute
      // mark may appear.
      if (model.t >= last_smash) {
        last_smash = model.t + spec.cadence;
        mark("execute", boss->p, 0.25, 0.38);
      }
    }
  }
  double strength = 1.0;
  if (active) strength = spec.boss + (model.evolved ? common().evolved_boss : 0.0);
  if (boss && (boss_state == "shell"sv || boss_state == "devour"sv)) {
    const BossTune& rec = boss_tune(boss->kind);
    // A counter hit is worth `break_bonus` ordinary ones. With crack 5 and a bonus of 3, the first
    // leaves the meter at 0.6 and the second reaches 6, clamped to a full meter.
    boss_hits += counter ? whole(rec.break_bonus) : 1;
    double needed = boss_state == "shell"sv ? rec.crack : rec.gorge;
    boss_meter = std::clamp(double(boss_hits) / needed, 0.0, 1.0);
    if (double(boss_hits) >= needed) {
      mark("crack", boss->p, 0.21, 0.33);
      model.signal_fx(EventKind::HIT, boss->p, 0.22);
      boss_power = rec.weak;
      boss_state = "weak";
    }
  }
  return amount * strength * factor;
}

// Rebuilds the boss's position and window from the time since it appeared. The order matters:
// cycle and quake bookkeeping, then the common sway and approach, then the kind's own behaviour,
// and last the holds, which override the x the kind chose.
void Forge::move_boss(Trial& model, Walker& boss, double dt) {
  const BossTune& rec = boss_tune(boss.kind);
  double period = rec.period;
  double t = model.t;
  double elapsed = t - model.boss_at();
  // With a period of 10, 25 after the boss's arrival is phase 5 of cycle 2. A new cycle clears the
  // hit count, so a broken shell closes again.
  double phase = dm::pmod(elapsed, period);
  int64_t cycle = whole(std::floor(elapsed / period));
  if (cycle != boss_cycle) {
    boss_hits = 0;
    boss_meter = 0.0;
    boss_cycle = cycle;
    counter = active && jbool(model.mission, "counter");
  }
  // A negative `boss_tick` means that no quake number has been seen yet. The first one is just
  // remembered, and later changes count as fresh quakes.
  if (model.quake != boss_tick) {
    if (boss_tick >= 0) last_quake = t;
    boss_tick = model.quake;
  }
  // Windows last for one step and must be opened anew below, so outside them the boss takes
  // unscaled window damage.
  boss_state.clear();
  boss_power = 1.0;
  model.boss_hint.clear();

  double rate = rec.move * rec.tempo;
  double span = rec.span;
  double x = dm::sin(elapsed * rate) * span;
  // Holds the starting depth until `last_push`, then closes in steadily. With depth 0.8, last_push
  // 20 and accel 0.01, the goal after 30 is 0.7.
  double goal = boss_depth_ - std::max(0.0, elapsed - rec.last_push) * rec.accel;
  double z = move_toward(double(boss.p.y), goal, dt * rec.approach);
  double weak = rec.weak;
  auto window = [&](const char* state, double power, const char* hint) {
    boss_state = state;
    boss_power = power;
    model.boss_hint = hint;
  };

  switch (boss.kind) {
    case 0:
      if (double(boss_hits) < rec.crack)
        window("shell", rec.armor, "同道连砸，打碎岩壳！");
      else
        window("weak", weak, "岩壳已破，趁机猛砸！");
      break;
    case 4: {
      double charge = rec.charge, windup = rec.windup, dash = rec.dash;
      if (phase >= charge && phase < charge + windup) {
        window("dash", 1.0, "乌贼蓄力，跟紧它！");
        boss_meter = (phase - charge) / windup;
      } else if (phase >= charge + windup && phase < charge + windup + dash) {
        double u = (phase - charge - windup) / dash;
        // A lunge out and back: the sine peaks halfway through the dash. From goal 0.8 with rush
        // 0.5 the nearest point is 0.3, and 0.175 is the floor.
        z = std::max(0.175, goal - rec.rush * dm::sin(dm::PI * u));
        window("weak", weak, "乌贼冲刺！贴脸反击");
      }
      break;
    }
    case 5:
      if (phase >= rec.bite) {
        if (double(boss_hits) < rec.gorge)
          window("devour", rec.swallow, "喂满飞锤，让它吃撑！");
        else
          window("weak", weak, "吃撑了！现在打肚皮");
      }
      break;
    case 7: {
      double snap = rec.snap_time, windup = rec.snap_windup;
      double side = cycle % 2 == 0 ? 1.0 : -1.0;
      // Crosses from one side to the other within 0.32 after the snap. Since `side` flips with the
      // cycle, the next one starts where this one ended and the boss does not jump.
      x = side * span * (1.0 - 2.0 * smoothstep(snap, snap + 0.32, phase));
      if (phase >= snap - windup && phase < snap) {
        window("swap", 1.0, side > 0 ? "即将闪到左道！" : "即将闪到右道！");
        // Carries the direction here, 1 or -1, and not a progress between 0 and 1.
        boss_meter = side;
      } else if (phase > snap + 0.32 && phase < snap + 1.35) {
        window("weak", weak, "闪现结束，抓住空档！");
      }
      break;
    }
    case 2: {
      double inhale = rec.inhale;
      if (phase < inhale) {
        window("inhale", 1.0, "巨鲸吸气，盯住近处小怪！");
        boss_meter = phase / inhale;
        int64_t lane = model.on_lane(x);
        double push = rec.push;
        for (const WalkerPtr& w : model.enemies)
          if (!w->dead && !w->big && double(w->p.y) > 0.27 && model.on_lane(w->p.x) == lane)
            w->p.y = float(double(w->p.y) - push * dt);
      } else if (phase < inhale + rec.breath) {
        window("weak", weak, "巨鲸换气，出手！");
      }
      break;
    }
    case 8: {
      double daze = rec.daze, since = t - last_quake;
      // The sway position at the moment of the quake. The boss stays there while dazed, then
      // blends back over 0.36, because the sway has run on in the meantime and would otherwise
      // make it jump.
      double held = dm::sin((last_quake - model.boss_at()) * rate) * span;
      if (since < daze) {
        window("sleep", weak, "震晕了！快敲兔王");
        x = held;
      } else if (since < daze + 0.36) {
        x = held + (x - held) * smoothstep(daze, daze + 0.36, since);
      }
      break;
    }
    case 3:
      if (phase > period - rec.rest) window("sleep", weak, "它打瞌睡了，快砸！");
      break;
    default:
      break;
  }

  if (held_until > 0 && (key == "ice"sv || key == "magnet"sv)) {
    // The hold has full weight until `held_until` and then fades over the path's release time. The
    // magnet's is scaled by its tether: with x 0.2, held_x 0.6 and tether 0.5, the boss stands at
    // 0.4.
    double w = 1.0 - smoothstep(held_until, held_until + (key == "ice"sv ? hot_.ice_release : hot_.magnet_release), t);
    if (key == "magnet"sv) w *= hot_.magnet_tether;
    x = x + (held_x - x) * w;
  }
  boss.p = point(x, z);
  // Clears just the hint text; the window and its damage factor stay in force.
  if (model.danger != 0) model.boss_hint.clear();
}

}  // namespace qv
