/*
 * Steps ink casts through a small state machine held in `targets`, `caster` and `shots`. With
 * `targets` empty it is idle; marks with a caster mean a wind-up, and marks with shots mean a
 * volley in flight. `setup` loads the numbers, then `tick` waits for a due schedule entry, asks
 * `room`, and goes through `begin`, the wind-up, the flight and `land`. `stop` can end a cast in
 * either phase.
 */
#include "shift/ink.h"

#include <algorithm>
#include <cmath>

#include "platform/json_util.h"
#include "shift/rules.h"
#include "shift/trial.h"

namespace qv {

namespace {

using rules::entry;
using rules::numbers;
}  // namespace

void Ink::setup(Trial& model) {
  const json& section = jget(model.cfg, "ink");
  enabled = model.id == 0 && !jget(model.mission, "daily").is_object() && section.is_object();
  if (!enabled) return;
  rules = section;
  int64_t level = jint(model.mission, "level");
  tier = 0;
  std::vector<double> unlocks = numbers(jget(rules, "unlocks"));
  // The last threshold reached wins: with unlocks of 3, 8 and 15, level 9 gives tier 1. Below the
  // first threshold the tier stays 0.
  for (size_t i = 0; i < unlocks.size(); ++i)
    if (double(level) >= unlocks[i]) tier = int64_t(i);
  bool hard = model.diff > 0;
  const json& rescue = jget(rules, "rescue");
  schedule = numbers(hard ? jget(rules, "tide") : (rescue.is_array() && size_t(tier) < rescue.size() ? rescue[size_t(tier)] : json()));
  double scale = hard ? jnum(rules, "rush", 1.0) : 1.0;
  // Both times are floored above zero because `tick` divides by them.
  windup = std::max(1e-3, entry(numbers(jget(rules, "charge")), tier) * scale);
  duration = std::max(1e-3, entry(numbers(jget(rules, "flight")), tier) * scale);
  radius_ = jnum(rules, "radius");
  cutoff_ = jnum(rules, "cutoff");
  lead_pad_ = jnum(rules, "lead_pad");
  safe_gap_ = jnum(rules, "safe_gap");
  gate_gap_ = jnum(rules, "gate_gap");
  const json& camp = jget(model.cfg, "campaign");
  draft_at_ = jnum(camp, "draft_at");
  safe_lead_ = jnum(camp, "safe_lead");
  rescue_steps_ = numbers(jget(camp, "rescue_steps"));
  const json& q = jget(model.cfg, "quorvane");
  arrival_ = jnum(q, "gate_time", 1.0) * (1.0 - jnum(q, "line"));
  quakes_ = numbers(jget(model.mission, "quakes"));
  gate_times_.clear();
  for (const Trial::GateRow& g : model.rules.gates) gate_times_.push_back(g.time);
  shell_ = numbers(jget(rules, "shell"));
  targets.reserve(4);
  marks_.reserve(4);
  shots.reserve(4);
}

bool Ink::threatened(double x) const {
  // Inclusive like the test in `land`, so the two agree at a distance of exactly `radius_`.
  for (double m : targets)
    if (std::fabs(x - m) <= radius_) return true;
  return false;
}

bool Ink::room(const Trial& model) const {
  double t = model.t;
  // A cast takes up the time from `t` to `end`, and the tests below ask whether that span touches
  // one kept for another event. With a quake at 60, `safe_gap_` 2, `safe_lead_` 3 and `lead_pad_`
  // 1, a cast that ends at 56 or later and starts before 62 is refused.
  double end = t + windup + duration;
  if (model.danger != 0 || model.cleared || end > cutoff_ || model.boss) return false;
  if (t < draft_at_ + lead_pad_ && end >= draft_at_ - lead_pad_) return false;
  for (double q : quakes_)
    if (t < q + safe_gap_ && end >= q - safe_lead_ - lead_pad_) return false;
  if (model.target_pod && !model.target_pod->dead) return false;
  bool rescue_open = jint(model.mission, "goal", -1) >= 0 && !model.saved;
  for (size_t i = 0; i < gate_times_.size(); ++i) {
    double s = gate_times_[i];
    bool pod_row = std::find(rescue_steps_.begin(), rescue_steps_.end(), double(i)) != rescue_steps_.end();
    if (rescue_open && pod_row && t < s && end >= s - lead_pad_) return false;
    if (std::fabs(end - (s + arrival_)) < gate_gap_) return false;
  }
  return true;
}

void Ink::tick(Trial& model, double dt) {
  if (targets.empty()) {
    if (size_t(cursor) >= schedule.size() || model.t < schedule[size_t(cursor)]) return;
    if (size_t(cursor) + 1 < schedule.size() &&
        model.t >= schedule[size_t(cursor) + 1] - windup - duration - safe_gap_) {
      cursor += 1;  // the next entry is due within this one's cast: skip, don't delay
      return;
    }
    // The cursor stays put on a refusal, so the same entry is tried again each tick until it
    // starts or the skip above drops it.
    if (!room(model)) return;
    cursor += 1;
    begin(model);
    return;
  }
  if (caster) {
    if (caster->dead || caster->frozen > 0 || caster->stun > 0) {
      stop(model, false);
      return;
    }
    charge = std::min(1.0, charge + dt / windup);
    if (charge < 1.0) return;
    origin = caster->p;
    for (double x : targets) shots.push_back(Shot{x, origin, 0.0});
    model.signal_fx(EventKind::INK_FIRE, origin);
    release();
    return;
  }
  for (Shot& s : shots) {
    s.u = std::min(1.0, s.u + dt / duration);
    s.p = lerp(origin, point(s.x, 0.0), s.u);
  }
  // The shots start together and take the same `dt`, so the front one's progress stands for the
  // whole volley.
  if (!shots.empty() && shots.front().u >= 1.0) land(model);
}

void Ink::land(Trial& model) {
  // The volley is over before its hit is judged: a "temper" burst set off by
  // this very hit must not report the landed cast as cancelled.
  marks_.assign(targets.begin(), targets.end());
  targets.clear();
  shots.clear();
  bool on_mark = false;
  for (double x : marks_) {
    model.signal_fx(EventKind::INK_SPLASH, point(x, 0.0));
    on_mark = on_mark || std::fabs(model.lane - x) <= radius_;
  }
  // Overlapping marks still cost a single hit. Being on a mark while invincible brings neither
  // damage nor the reward.
  if (on_mark) {
    if (model.invincible <= 0) {
      int64_t damage = jint(rules, "damage", 1, 0, 1000);
      model.take_hit(point(model.lane, 0.0), damage, EventText("墨弹命中！护盾 -") + std::to_string(damage));
    }
  } else {
    model.charge(jnum(rules, "rage_reward"));
    model.signal_fx(EventKind::INK_EVADE, point(model.lane, 0.0));
  }
}

void Ink::begin(Trial& model) {
  attempts += 1;
  charge = 0.0;
  int64_t side = model.side();
  targets.clear();
  targets.push_back(model.lane);
  // With `fork_every` at 3, casts 3, 6 and 9 get the second mark, since `attempts` has already
  // been raised for this cast.
  int64_t every = std::max<int64_t>(1, jint(rules, "fork_every", 1));
  bool fork = model.diff > 0 || jint(model.mission, "level") >= jint(rules, "fork_level", 1000000);
  if (fork && attempts % every == 0) targets.push_back(model.lane - double(side) * jnum(rules, "fork_offset"));

  double health = std::max(jnum(rules, "min_hp"), model.rank.toughness * entry(model.rules.hp, model.wave) *
                                                        entry(shell_, model.wave));
  auto w = model.new_walker();
  double x = -double(side) * jnum(rules, "entry_x");
  // `attempts` is at least 1 here, so the uids run -2, -3 and so on, and no two casts share one.
  w->uid = -1 - attempts;
  w->ink = true;
  w->p = point(x, jnum(rules, "depth"));
  w->orig = x;
  w->trot = 1.8;
  w->hp = w->max = health;
  w->kind = jint(rules, "sprite");
  w->s = jnum(rules, "size", 1.0);
  origin = w->p;
  caster = w;
  model.enemies.push_back(w);
  model.signal_fx(EventKind::INK_LOCK, w->p);
}

void Ink::release() {
  // The walker itself stays in `model.enemies` with its new speed; this class just lets go of its
  // pointer.
  if (caster) caster->v = jnum(rules, "run");
  caster = nullptr;
  charge = 0.0;
}

void Ink::stop(Trial& model, bool burst) {
  if (targets.empty()) return;
  // The signal takes its position from the caster or the front shot, so it must come before both
  // are cleared.
  model.signal_fx(EventKind::INK_CLEAR, caster ? caster->p : (shots.empty() ? origin : shots.front().p), burst);
  release();
  shots.clear();
  targets.clear();
}

}  // namespace qv
