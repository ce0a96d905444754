// The golden nights: a fixed campaign stage and a fixed daily run, each with
// scripted input run to the end, hashing the model's state and events after
// every step. Built at -O0 and at -O2; both must print the hashes kept beside
// the fixture, or the model's arithmetic depends on the optimiser. The daily
// run is also recorded as an input trace and re-run through the verifier,
// which must reach the same final state.
//
//   golden_shift <fixture-dir>            compare with <fixture-dir>/shift.hash
//   golden_shift <fixture-dir> --print    print the hashes (to refresh the file)
//
// It also re-runs the verifier's reference night, which is built on the same
// fixture: --print gives its hash on stderr (for daily/reference_night.h),
// and the comparison fails while the frozen one is stale.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "daily/orbit.h"
#include "daily/reference_night.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/state_hash.h"
#include "shift/trial.h"

using namespace qv;

namespace {

using reference_night::hex;
using reference_night::sweep;

std::string campaign(const json& settings, const json& route) {
  json stage = Plan::plan(settings, route, 14, 1, {0, 1}, 20);
  Plan::loadout(stage, 1, "beacon", "ice", 3, 1);
  Trial m;
  m.setup(stage, 0, 1, "beacon");
  m.equip("ice", 3);
  m.apply_cargo({1, 1, 1, 1, 1, 1});
  Plan::roll_cards(m, 99);

  StateHash h;
  for (int64_t k = 0; m.result.empty() && k < 60 * 600; ++k) {
    m.aim = double(sweep(k)) / 1000.0;
    if (m.energy >= m.rage_max()) m.burst();
    if (m.t >= m.draft_at() && m.perk.empty()) m.evolve();
    m.tick(Trial::STEP);
    h.add(m);
    m.events.clear();
  }
  std::fprintf(stderr, "campaign: %s after %lld steps, %lld points, %lld kills\n", m.result.c_str(),
               static_cast<long long>(m.tick_no), static_cast<long long>(m.points), static_cast<long long>(m.kos));
  return hex(h.value());
}

// The daily of a fixed day played like the game's recorder does: the aim is
// rounded to thousandths before each step, a burst adds 3000 to its frame.
std::string daily(const json& settings, const json& route) {
  const int64_t day = 20000;
  auto m = Orbit::exercise(settings, route, day);
  json trace = {{"choice", 1}, {"frames", json::array()}, {"lane", std::llround(m->lane * 1000)}};
  m->lane = double(trace["lane"].get<int64_t>()) * 0.001;
  StateHash h;
  bool boss_seen = false;
  for (int64_t k = 0; m->result.empty() && k < 60 * 600; ++k) {
    boss_seen = boss_seen || m->boss;
    if (m->t >= m->draft_at() && m->perk.empty()) m->install(m->draft[1]);
    // Stand in the lane of the nearest walker, swaying a little.
    WalkerPtr near;
    for (const WalkerPtr& e : m->enemies)
      if (!e->dead && (!near || e->p.y < near->p.y)) near = e;
    int64_t v = (near && near->p.x < 0 ? -500 : 500) + sweep(k) / 10;
    bool fired = m->energy >= m->rage_max() && m->burst();
    m->aim = double(v) * 0.001;
    trace["frames"].push_back(v + (fired ? 3000 : 0));
    Orbit::tick(*m);
    h.add(*m);
    m->events.clear();
  }
  // The daily night must exercise the forge on its fixed path and fight the boss, or the
  // hash would not guard those parts of the model.
  if (m->path_id.empty() || !m->forge.active || m->forge.pulses == 0 || !boss_seen) {
    std::fprintf(stderr, "daily: the golden night lost its forged path (%s, %lld pulses) or its boss\n",
                 m->path_id.c_str(), static_cast<long long>(m->forge.pulses));
    return "uncovered";
  }
  Orbit::Verdict again = Orbit::verify(settings, route, day, trace);
  std::string live = state_hex(*m);
  if (!again.error.empty() || state_hex(*again.model) != live || again.result["score"] != Orbit::mark(*m)) {
    std::fprintf(stderr, "daily: the verifier disagrees with the recorded run (%s)\n", again.error.c_str());
    return "mismatch";
  }
  std::fprintf(stderr, "daily: %s at %.1f s, path %s (%lld pulses), boss %s, score %lld, %lld kills, longest %lld\n",
               m->result.c_str(), m->t, m->path_id.c_str(), static_cast<long long>(m->forge.pulses),
               m->cleared ? "killed" : "alive", static_cast<long long>(Orbit::mark(*m)),
               static_cast<long long>(m->kos), static_cast<long long>(m->longest));
  return hex(h.value());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: golden_shift <fixture-dir> [--print]\n");
    return 2;
  }
  std::string dir = argv[1];
  // First: it installs its own copy of the fixture's rule tables.
  std::string reference = reference_night::run();
  json settings = read_json_file(dir + "/trials.json"), route = read_json_file(dir + "/moon_route.json");
  Trial::use_cargo_file(dir + "/cargo.json");
  Forge::use_file(dir + "/forge.json");
  Orbit::use_file(dir + "/orbit.json");

  std::string got = campaign(settings, route) + " " + daily(settings, route);
  if (argc > 2 && std::strcmp(argv[2], "--print") == 0) {
    std::printf("%s\n", got.c_str());
    std::fprintf(stderr, "reference night: %s (FROZEN_HASH in src/daily/reference_night.h)\n", reference.c_str());
    return 0;
  }
  if (reference != reference_night::FROZEN_HASH) {
    std::fprintf(stderr, "reference night hash %s, frozen %s: refresh FROZEN_HASH in src/daily/reference_night.h\n",
                 reference.c_str(), reference_night::FROZEN_HASH);
    return 1;
  }
  std::ifstream in(dir + "/shift.hash");
  std::string a, b;
  in >> a >> b;
  if (a + " " + b != got) {
    std::fprintf(stderr, "golden hashes %s, expected %s %s\n", got.c_str(), a.c_str(), b.c_str());
    return 1;
  }
  return 0;
}
