/*
 * Plays one scripted daily night on the built-in configuration and reduces it to a hash that
 * `check` compares with the frozen one. `run` checks and installs the tables before
 * `Orbit::exercise` builds the model, then feeds scripted input into `Orbit::tick` step by step.
 * Faults travel as text starting with "error:", which `check` tells apart from a differing hash.
 */
#include "daily/reference_night.h"

#include <cstdio>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/state_hash.h"

namespace qv::reference_night {

// The configuration files of the golden night, embedded by the build
// (reference_config.cpp, generated from tests/fixtures/golden).
extern const char* const TRIALS_JSON;
extern const char* const ROUTE_JSON;
extern const char* const CARGO_JSON;
extern const char* const FORGE_JSON;
extern const char* const ORBIT_JSON;

int64_t sweep(int64_t step) {
  // The phase advances 3 a step and wraps at 3640, so a sweep takes about 1213 steps: step 0 gives
  // -910, step 607 has phase 1821 and gives 909.
  int64_t phase = (step * 3) % 3640;
  return phase < 1820 ? phase - 910 : 2730 - phase;
}

std::string hex(uint64_t v) {
  char line[24];
  std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(v));
  return line;
}

std::string run() {
  json settings = parse_json(TRIALS_JSON), route = parse_json(ROUTE_JSON);
  if (auto fault = Plan::check_config(settings, route, parse_json(CARGO_JSON))) return "error: " + *fault;
  Trial::use_cargo(parse_json(CARGO_JSON));
  // Both calls run before the loop looks at either result, so a Forge fault does not keep Orbit's
  // table from being handed over.
  for (const std::string& fault : {Forge::use_config(parse_json(FORGE_JSON)), Orbit::use_config(parse_json(ORBIT_JSON))})
    if (!fault.empty()) return "error: " + fault;

  // Played like a recorded trace: the aim in thousandths, a burst whenever the
  // meter is full, the second card at the module pick.
  auto m = Orbit::exercise(settings, route, DAY);
  m->lane = -0.25;
  StateHash h;
  for (int64_t k = 0; k < STEPS && m->result.empty(); ++k) {
    if (m->t >= m->draft_at() && m->perk.empty() && m->draft.size() > 1) m->install(m->draft[1]);
    if (m->energy >= m->rage_max()) m->burst();
    m->aim = double(sweep(k)) * 0.001;
    Orbit::tick(*m);
    // Hashing after every step makes a difference count even if later steps would even it out.
    h.add(*m);
    m->events.clear();
  }
  return hex(h.value());
}

std::string check() {
  std::string got = run();
  if (got == FROZEN_HASH) return "";
  if (got.rfind("error:", 0) == 0) return "the built-in reference night cannot run (" + got.substr(7) + ")";
  return std::string("this build does not reproduce the reference night (state hash ") + got + ", expected " +
         FROZEN_HASH +
         "): its floating-point arithmetic differs from the daily board's, so its verdicts cannot be trusted. "
         "Build it with the project's CMake files, which compile the simulation with -ffp-contract=off "
         "-fno-fast-math and no -march that changes rounding, e.g. "
         "cmake -S . -B build-verifier -DQV_GAME=OFF && cmake --build build-verifier --target quorvane-replay";
}

}  // namespace qv::reference_night
