// The golden night: a fixed stage, seed and scripted input run to the end,
// hashing the model's state and events after every step. Built at -O0 and at
// -O2; both must print the hash kept beside the fixture, or the model's
// arithmetic depends on the optimiser.
//
//   golden_shift <fixture-dir>            compare with <fixture-dir>/shift.hash
//   golden_shift <fixture-dir> --print    print the hash (to refresh the file)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

using namespace qv;

namespace {

json load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parse_json(text.str());
}

// FNV-1a over the exact bytes of every value.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  }
  void f64(double v) { bytes(&v, sizeof v); }
  void f32(float v) { bytes(&v, sizeof v); }
  void i64(int64_t v) { bytes(&v, sizeof v); }
  void str(const std::string& s) {
    i64(int64_t(s.size()));
    bytes(s.data(), s.size());
  }
  void pt(Vec2f p) {
    f32(p.x);
    f32(p.y);
  }
};

void hash_state(Hash& h, const Trial& m) {
  for (double v : {m.t, m.lane, m.aim, m.dx, m.energy, m.boost, m.invincible, m.shot_cd, m.warning, m.quiet})
    h.f64(v);
  for (int64_t v : {m.tick_no, m.wave, m.hp, m.hammers, m.tier, m.kos, m.chain, m.longest, m.points, m.blasts,
                    m.leaks, m.bounces, m.catches, m.returned_hits, m.panel_hits, m.step, m.attempt, m.quake,
                    m.danger, int64_t(m.saved), int64_t(m.cleared)})
    h.i64(v);
  h.str(m.result);
  for (const WalkerPtr& e : m.enemies) {
    h.i64(e->uid);
    h.pt(e->p);
    for (double v : {e->hp, e->gait, e->v, e->pull, e->frost, e->stagger}) h.f64(v);
    h.i64(e->dead);
  }
  for (const PropPtr& p : m.props) {
    h.str(p->type);
    h.pt(p->p);
    h.f64(p->hp);
    h.f64(p->hit);
    h.i64(p->n);
  }
  for (const HammerPtr& s : m.shots) {
    h.pt(s->p);
    for (double v : {s->delay, s->force, s->progress, s->duration, s->spin}) h.f64(v);
    h.i64(s->back);
    h.i64(s->jumps);
  }
  for (const Event& e : m.events) {
    h.str(e.kind);
    h.pt(e.where);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, double>) h.f64(v);
          else if constexpr (std::is_same_v<T, bool>) h.i64(v);
          else if constexpr (std::is_same_v<T, int64_t>) h.i64(v);
          else if constexpr (std::is_same_v<T, std::string>) h.str(v);
          else if constexpr (std::is_same_v<T, Beam>) h.pt(v.end);
        },
        e.data);
  }
}

// Aim in thousandths, a triangle sweeping the span about once a minute.
double scripted_aim(int64_t step) {
  int64_t phase = (step * 3) % 3640;
  int64_t tri = phase < 1820 ? phase - 910 : 2730 - phase;
  return double(tri) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: golden_shift <fixture-dir> [--print]\n");
    return 2;
  }
  std::string dir = argv[1];
  json settings = load(dir + "/trials.json"), route = load(dir + "/moon_route.json");
  Trial::use_cargo_file(dir + "/cargo.json");

  json stage = Plan::plan(settings, route, 14, 1, {0, 1}, 20);
  Plan::loadout(stage, 1, "beacon", "ice", 3, 1);
  Trial m;
  m.setup(stage, 0, 1, "beacon");
  m.equip("ice", 3);
  m.apply_cargo({1, 1, 1, 1, 1, 1});
  Plan::roll_cards(m, 99);

  Hash h;
  const double full = jnum(jget(stage, "rage"), "max", 100.0);
  for (int64_t k = 0; m.result.empty() && k < 60 * 600; ++k) {
    m.aim = scripted_aim(k);
    if (m.energy >= full) m.burst();
    if (m.t >= m.draft_at() && m.perk.empty()) m.evolve();
    m.tick(Trial::STEP);
    hash_state(h, m);
    m.events.clear();
  }
  char line[64];
  std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(h.h));
  std::fprintf(stderr, "result %s after %lld steps, %lld points, %lld kills\n", m.result.c_str(),
               static_cast<long long>(m.tick_no), static_cast<long long>(m.points), static_cast<long long>(m.kos));
  if (argc > 2 && std::strcmp(argv[2], "--print") == 0) {
    std::printf("%s\n", line);
    return 0;
  }
  std::string want;
  std::ifstream(dir + "/shift.hash") >> want;
  if (want != line) {
    std::fprintf(stderr, "golden hash %s, expected %s\n", line, want.c_str());
    return 1;
  }
  return 0;
}
