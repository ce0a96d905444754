// Cost of the night's simulation: one fixed step in the busiest night the
// shipped tuning makes (the last station on hard, full loadout, every bonus,
// shields topped up so it runs to the end), whole nights replayed headless
// as simulated seconds per wall second, and the daily: a whole daily night
// under its task rules and the board's verification of a recorded trace
// (the path quorvane-replay takes), as traces per second and per minute on
// one core. Allocations are counted so a running night can show it makes none
// beyond new records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "daily/orbit.h"
#include "platform/heap_count.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

using namespace qv;

namespace {

json load(const std::string& name) { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name); }

struct Night {
  json stage;
  double full = 100.0;

  Night(bool busiest) {
    json settings = load("trials.json"), route = load("moon_route.json");
    Trial::use_cargo(load("cargo.json"));
    // The bosses' and paths' tuning too: without it the boss would stand still
    // on defaults the shipped game never plays.
    Forge::use_file(std::string(QV_SOURCE_DIR) + "/data/config/forge.json");
    stage = Plan::plan(settings, route, 60, 1, {0, 1, 2}, busiest ? 180 : 40);
    Plan::loadout(stage, 1, busiest ? "beacon" : "", busiest ? "ice" : "", busiest ? 3 : 0, 1);
    full = jnum(jget(stage, "rage"), "max", 100.0);
  }

  std::unique_ptr<Trial> start(bool busiest) const {
    auto m = std::make_unique<Trial>();
    m->setup(stage, 0, 1, busiest ? "beacon" : "");
    m->equip(busiest ? "ice" : "", busiest ? 3 : 0);
    if (busiest) {
      m->apply_cargo({1, 1, 1, 1, 1, 1});
      m->hp = 1000000;
      m->hammers = 12;
    }
    Plan::roll_cards(*m, 5);
    return m;
  }

  // The autoplay policy: her lane follows the nearest walker, bursts when full.
  void play(Trial& m) const {
    const Walker* near = nullptr;
    for (const WalkerPtr& e : m.enemies)
      if (!e->dead && (!near || e->p.y < near->p.y)) near = e.get();
    if (near) m.aim = near->p.x < 0 ? -0.5 : 0.5;
    if (m.energy >= full) m.burst();
    if (m.t >= m.draft_at() && m.perk.empty() && !m.draft.empty()) m.install(m.draft[0]);
    m.tick(Trial::STEP);
    m.events.clear();
  }
};

void BM_BusiestStep(benchmark::State& state) {
  Night night(true);
  // Find the step with the most walkers and hammers on the field.
  int64_t busiest = 0;
  size_t most = 0;
  {
    auto m = night.start(true);
    while (m->result.empty()) {
      night.play(*m);
      size_t load = m->enemies.size() + m->shots.size();
      if (load > most) {
        most = load;
        busiest = m->tick_no;
      }
    }
  }
  const int64_t window = 600;  // ten simulated seconds around the peak
  std::unique_ptr<Trial> m;
  int64_t steps = 0, allocs = 0;
  for (auto _ : state) {
    if (!m || !m->result.empty() || m->tick_no >= busiest + window / 2) {
      state.PauseTiming();
      m = night.start(true);
      while (m->tick_no < busiest - window / 2 && m->result.empty()) night.play(*m);
      state.ResumeTiming();
    }
    int64_t before = heap_count::allocations.load(std::memory_order_relaxed);
    night.play(*m);
    allocs += heap_count::allocations.load(std::memory_order_relaxed) - before;
    ++steps;
  }
  state.counters["field_peak"] = double(most);
  state.counters["allocs_per_step"] = double(allocs) / double(steps);
}
BENCHMARK(BM_BusiestStep);

void BM_WholeNight(benchmark::State& state) {
  bool busiest = state.range(0) != 0;
  Night night(busiest);
  double simulated = 0.0;
  int64_t steps = 0, allocs = 0, peak = 0;
  for (auto _ : state) {
    auto m = night.start(busiest);
    while (m->result.empty()) {
      int64_t before = heap_count::allocations.load(std::memory_order_relaxed);
      night.play(*m);
      int64_t made = heap_count::allocations.load(std::memory_order_relaxed) - before;
      allocs += made;
      peak = std::max(peak, made);
      ++steps;
    }
    simulated += m->t;
    benchmark::DoNotOptimize(m->points);
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["allocs_per_step"] = double(allocs) / double(std::max<int64_t>(1, steps));
  state.counters["peak_allocs_in_a_step"] = double(peak);
}
BENCHMARK(BM_WholeNight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A daily run of a fixed day played like the game's recorder: the lane of the
// nearest walker, a burst on a full meter, the second card at the pick.
struct DailyRun {
  static constexpr int64_t DAY = 20000;
  json settings = load("trials.json"), route = load("moon_route.json");

  DailyRun() {
    Forge::use_file(std::string(QV_SOURCE_DIR) + "/data/config/forge.json");
    Orbit::use_file(std::string(QV_SOURCE_DIR) + "/data/config/orbit.json");
  }

  // Plays the night; with `trace` it also records the frames the verifier takes.
  std::shared_ptr<Trial> play(json* trace = nullptr) const {
    auto m = Orbit::exercise(settings, route, DAY);
    m->lane = 0;
    if (trace) *trace = {{"choice", 1}, {"frames", json::array()}, {"lane", 0}};
    while (m->result.empty()) {
      if (m->t >= m->draft_at() && m->perk.empty() && m->draft.size() > 1) m->install(m->draft[1]);
      const Walker* near = nullptr;
      for (const WalkerPtr& e : m->enemies)
        if (!e->dead && (!near || e->p.y < near->p.y)) near = e.get();
      int64_t v = near && near->p.x < 0 ? -500 : 500;
      bool fired = m->energy >= m->rage_max() && m->burst();
      m->aim = double(v) * 0.001;
      if (trace) (*trace)["frames"].push_back(v + (fired ? 3000 : 0));
      Orbit::tick(*m);
      m->events.clear();
    }
    return m;
  }
};

void BM_DailyNight(benchmark::State& state) {
  DailyRun run;
  double simulated = 0.0;
  for (auto _ : state) {
    auto m = run.play();
    simulated += m->t;
    benchmark::DoNotOptimize(m->points);
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DailyNight)->Unit(benchmark::kMillisecond);

void BM_VerifyTrace(benchmark::State& state) {
  DailyRun run;
  json trace;
  auto recorded = run.play(&trace);
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    Orbit::Verdict v = Orbit::verify(run.settings, run.route, DailyRun::DAY, trace);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!v.error.empty() || v.model->t != recorded->t) {
      state.SkipWithError(("the verifier disagrees: " + v.error).c_str());
      break;
    }
    simulated += v.model->t;
  }
  state.counters["night_s"] = recorded->t;
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["traces_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // The board's goal is stated per minute: at least 1,000 whole nights on one core.
  if (wall > 0) state.counters["traces_per_min"] = 60.0 * double(state.iterations()) / wall;
}
BENCHMARK(BM_VerifyTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
