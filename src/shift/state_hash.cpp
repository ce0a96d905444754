/*
 * Folds a model's state into one 64-bit FNV-1a style fingerprint, so two runs can be compared by a
 * short text. state_hex feeds a fresh hash through add and prints it. The result depends on the
 * order of the values, so moving, adding or dropping a field changes every fingerprint.
 */
#include "shift/state_hash.h"

#include <cstdio>
#include <type_traits>

namespace qv {

void StateHash::bytes(const void* p, size_t n) {
  auto c = static_cast<const unsigned char*>(p);
  // Reading through unsigned char keeps bytes above 127 from being sign-extended into the upper
  // bits of the hash.
  for (size_t i = 0; i < n; ++i) h_ = (h_ ^ c[i]) * 1099511628211ull;
}

void StateHash::str(std::string_view s) {
  // The length goes first so that neighbouring texts keep their borders: "ab", "c" and "a", "bc"
  // hash differently.
  i64(int64_t(s.size()));
  bytes(s.data(), s.size());
}

void StateHash::add(const Trial& m) {
  for (double v : {m.t, m.lane, m.aim, m.dx, m.energy, m.boost, m.invincible, m.shot_cd, m.warning, m.quiet})
    f64(v);
  for (int64_t v : {m.tick_no, m.wave, m.hp, m.hammers, m.tier, m.kos, m.chain, m.longest, m.points, m.blasts,
                    m.leaks, m.bounces, m.catches, m.returned_hits, m.panel_hits, m.step, m.attempt, m.quake,
                    m.danger, int64_t(m.saved), int64_t(m.cleared)})
    i64(v);
  str(m.result);
  str(m.boss_hint);
  // Two models that look alike but stand at different generator positions get different
  // fingerprints.
  i64(int64_t(m.rng.position()));
  for (const WalkerPtr& e : m.enemies) {
    i64(e->uid);
    pt(e->p);
    for (double v : {e->hp, e->gait, e->v, e->pull, e->frost, e->frozen, e->stun, e->stagger, e->s, e->phase,
                     e->orig, e->free, e->trot})
      f64(v);
    i64(e->dead);
    i64(e->seal);
    str(e->action);
  }
  for (const PropPtr& p : m.props) {
    str(p->type);
    pt(p->p);
    f64(p->hp);
    f64(p->hit);
    i64(p->n);
  }
  for (const HammerPtr& s : m.shots) {
    pt(s->p);
    pt(s->from);
    pt(s->to);
    for (double v : {s->delay, s->force, s->progress, s->duration, s->spin, s->arc}) f64(v);
    i64(s->back);
    i64(s->jumps);
  }
  const Forge& f = m.forge;
  for (double v : {f.next_pulse, f.boss_power, f.boss_meter, f.held_x, f.held_until, f.thaw_at, f.exposed_until,
                   f.burn_until, f.burn_tick, f.burn_power, f.last_smash, f.last_quake})
    f64(v);
  // The effects enter by their number only, not their contents.
  for (int64_t v : {f.pulses, f.boss_hits, f.boss_cycle, f.boss_tick, int64_t(f.effects.size())}) i64(v);
  str(f.boss_state);
  for (const Forge::Field& fd : f.fields) {
    str(fd.kind);
    pt(fd.p);
    f64(fd.age);
    f64(fd.next);
    f64(fd.power);
  }
  for (const Event& e : m.events) {
    str(name_of(e.kind));  // the kind's text, so the fingerprint does not depend on enumerator order
    pt(e.where);
    // v arrives as a const reference, so its type is decayed before the comparisons; otherwise no
    // branch would match. A payload type without a branch adds nothing beyond the event's kind and
    // place.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, double>) f64(v);
          else if constexpr (std::is_same_v<T, bool>) i64(v);
          else if constexpr (std::is_same_v<T, int64_t>) i64(v);
          else if constexpr (std::is_same_v<T, EventText>) str(v.view());
          else if constexpr (std::is_same_v<T, Beam>) pt(v.end);
        },
        e.data);
  }
}

std::string state_hex(const Trial& m) {
  StateHash h;
  h.add(m);
  char line[24];
  // Zero-padded to 16 digits, so 0xab ends in "ab" after 14 zeros; with the terminator that takes
  // 17 of the 24 chars.
  std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(h.value()));
  return line;
}

}  // namespace qv
