/*
 * Turns kills into gold and alloy drops, counts their value at once, then carries each drop to its
 * counter. on_kill appends a drop; advance ages the drops, removes those that arrive and feeds the
 * counter's pop-up; path places a drop for a given age. All three read one shared rule table,
 * which use_config replaces only after a successful check.
 */
#include "shift/salvage.h"

#include <algorithm>
#include <cmath>

#include "platform/json_util.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

Salvage::Rules& table() {
  static Salvage::Rules r;
  return r;
}

double smooth01(double f) { return 1.0 - (1.0 - f) * (1.0 - f); }

// Every key of config/salvage.json. Counts stay below a million and times below
// a minute, so a wild value cannot flood the night with drops.
const RuleTable<Salvage::Rules>& salvage_table() {
  static const RuleTable<Salvage::Rules> t = [] {
    RuleTable<Salvage::Rules> t("config/salvage.json");
    // `every` starts at 1 because its values are divisors of % in on_kill, where zero is
    // undefined.
    const rule::Range every{1, 1e6}, amount{0, 1e6}, time{0, 60, true}, gap{0, 60};
    t.whole("kills_per_bundle", QV_FIELD(kills_per_bundle), every)
        .whole("metal_every", QV_FIELD(metal_every), every)
        .whole("gold_value", QV_FIELD(gold_value), amount)
        .whole("metal_value", QV_FIELD(metal_value), amount)
        .whole("tractor_level", QV_FIELD(tractor_level), amount)
        .whole("gold_bonus_every", QV_FIELD(gold_bonus_every), every)
        .whole("bonus_level", QV_FIELD(bonus_level), amount)
        .whole("bonus_every", QV_FIELD(bonus_every), every)
        .number("pop_time", QV_FIELD(pop_time), time)
        .number("flight_time", QV_FIELD(flight_time), time)
        .number("pulse_time", QV_FIELD(pulse_time), time)
        .number("voice_gap", QV_FIELD(voice_gap), gap);
    return t;
  }();
  return t;
}

}  // namespace

std::string Salvage::use_config(const json& s) {
  std::string fault = salvage_table().check(s);
  if (!fault.empty()) return fault;
  table() = salvage_table().read(s);
  return "";
}

const Salvage::Rules& Salvage::rules() { return table(); }

void Salvage::reset(int64_t town_level) {
  *this = Salvage{};
  // Must follow the assignment above, which clears drops, pulses and the sound wait but also sets
  // the level to 0.
  level = town_level;
}

void Salvage::on_kill(Vec2f origin, Vec2 start, bool boss, int64_t multiplier) {
  if (boss) return;
  const Rules& r = rules();
  kills += 1;
  // The first kill already drops: with kills_per_bundle 3, kills 1, 4 and 7 do.
  if ((kills - 1) % r.kills_per_bundle != 0) return;
  // Tested before the increment: with metal_every 3, bundles 0, 2 and 3 are gold, 1 and 4 ore.
  bool ore = bundles % r.metal_every == 1;
  bundles += 1;
  Drop d;
  d.p = origin;
  d.start = start;
  d.ore = ore;
  if (ore) {
    ore_count += 1;
    d.bonus = level >= r.bonus_level && ore_count % r.bonus_every == 0;
    d.value = r.metal_value + (d.bonus ? 1 : 0);
    metal += d.value;
  } else {
    d.bonus = level >= r.tractor_level && (bundles - ore_count) % r.gold_bonus_every == 0;
    d.value = (r.gold_value + (d.bonus ? 1 : 0)) * std::max<int64_t>(1, multiplier);
    // Set after the value, so a multiplier marks the drop without adding the extra 1: gold_value 5
    // at multiplier 2 gives 10, or 12 with the level bonus.
    d.bonus = d.bonus || multiplier > 1;
    gold += d.value;
  }
  drops.push_back(d);
}

std::vector<Salvage::Sound> Salvage::advance(double dt) {
  const Rules& r = rules();
  std::vector<Sound> out;
  for (double& p : pulse) p = std::max(0.0, p - dt);
  voice_wait_ = std::max(0.0, voice_wait_ - dt);
  // Runs backwards so that erasing a drop shifts only entries already visited.
  for (size_t i = drops.size(); i-- > 0;) {
    Drop& d = drops[i];
    d.age += dt;
    if (d.age < r.pop_time + r.flight_time) continue;
    size_t c = d.ore ? 1 : 0;
    // Arrivals during a running pulse add to one sum; after it ends, the next starts from zero.
    if (pulse[c] <= 0) {
      added[c] = 0;
      boosted[c] = false;
    }
    added[c] += d.value;
    boosted[c] = boosted[c] || d.bonus;
    pulse[c] = r.pulse_time;
    if (voice_wait_ <= 0) {
      out.push_back(d.ore ? Sound{-16, 1.62} : Sound{-20, 1.26});
      voice_wait_ = r.voice_gap;
    }
    drops.erase(drops.begin() + ptrdiff_t(i));
  }
  return out;
}

Vec2 Salvage::path(const Drop& d, double t) {
  const Rules& r = rules();
  t = std::max(0.0, t);  // trail samples before the kill sit at the start
  Vec2 start{d.start.x, std::clamp(d.start.y - 11.0f, 194.0f, 690.0f)};
  Vec2 target = (d.ore ? METAL_COUNTER : GOLD_COUNTER) - Vec2{ICON_OFFSET, 0};
  float side = d.p.x < 0 ? -1.0f : 1.0f;
  Vec2 stop{std::clamp(start.x + 38.0f * side, 26.0f, 514.0f), std::max(start.y - 18.0f, 206.0f)};
  if (t < r.pop_time) {
    double f = t / r.pop_time;
    Vec2 at = start.lerp(stop, float(smooth01(f)));
    // The sine is zero at both ends, so the hop meets start and stop exactly. Its height shrinks
    // near the top: start.y 200 allows 19 instead of 42.
    at.y -= float(std::min(42.0, double(start.y) - 181.0) * std::sin(3.14159265358979 * f));
    return at;
  }
  float u = float(std::clamp((t - r.pop_time) / r.flight_time, 0.0, 1.0));
  Vec2 bend{target.x, stop.y + std::min(42.0f, 700.0f - stop.y)};
  float a = (1 - u) * (1 - u) * (1 - u), b = 3 * (1 - u) * (1 - u) * u, c = 3 * (1 - u) * u * u, e = u * u * u;
  // A cubic Bezier whose first two control points are both `stop`, hence a + b: the drop leaves
  // slowly, and since `bend` shares the target's x it arrives vertically.
  return stop * (a + b) + bend * c + target * e;
}

}  // namespace qv
