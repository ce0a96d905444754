// CPU cost of one battlefield frame of the busiest night: recording the draw
// list, and recording plus submitting it to GL, with the draw calls it took.
// The night is the last station at the hard rank, frozen at the step where it
// holds the most hammers, walkers and feedback particles together.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"
#include "view/deck.h"

namespace qv {
namespace {

constexpr int W = 540, H = 960;

class Board : public Deck {
 public:
  void draw() override { battlefield(); }

  // A stand-in for the root's event effects: sparks on hits, bursts on kills, beams,
  // aged by the step and capped like the root's list.
  void step() {
    race->tick(Trial::STEP);
    for (Particle& f : feedback) f.age += Trial::STEP;
    std::erase_if(feedback, [](const Particle& f) { return f.age >= f.span; });
    for (const Event& e : race->events) {
      Vec2 at = project({e.where.x, e.where.y});
      if (e.kind == EventKind::HIT) add("spark", at, GOLD, 22, 0.3);
      if (e.kind == EventKind::POP) add("burst", at, RED, 70, 0.45);
      if (e.kind == EventKind::BURST) add("burst", at, GOLD, 150, 0.6);
      if (const Beam* b = std::get_if<Beam>(&e.data))
        add("beam", at, AQUA, 5, 0.25, project({b->end.x, b->end.y}));
    }
    race->events.clear();
    steps = race->t * 0.202;
    clock = race->t;
  }
  size_t items() const { return race->shots.size() + race->enemies.size() + feedback.size(); }

 private:
  void add(const char* type, Vec2 at, Color c, double r, double span, Vec2 dest = {}) {
    if (feedback.size() >= 216) feedback.erase(feedback.begin());
    feedback.push_back({type, at, dest, c, 0, span, r, double(feedback.size()) * 0.7});
  }
};

json load(const std::string& rel) {
  auto text = files::read_data_text(rel);
  return text ? parse_json(*text) : json();
}

struct Setup {
  Window window;
  Renderer renderer;
  Board board;
  bool ok = false;
  std::string error;

  Setup() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    files::set_data_root(QV_DATA);
    json settings = load("config/trials.json"), route = load("config/moon_route.json");
    if (!settings.is_object() || !route.is_object()) {
      error = "no config in " + std::string(QV_DATA);
      return;
    }
    Window::Options o;
    o.width = W;
    o.height = H;
    o.hidden = true;
    o.vsync = false;
    if (!window.open(o) || !renderer.init()) {
      error = window.error();
      return;
    }
    *board.settings = settings;
    board.atlas();
    auto sheet = board.tex->find(std::string("moon_feral"));
    Vec2 size = sheet != board.tex->end() && sheet->second
                    ? Vec2{float(sheet->second->width()), float(sheet->second->height())}
                    : Vec2{};
    board.rigs.init(Deck::CELLS, 9, size);

    const int64_t level = int64_t(jget(route, "levels").size());
    json stage = Plan::plan(settings, route, level, 1, {}, 0);
    auto fresh = [&] {
      board.race = std::make_shared<Trial>();
      board.race->setup(stage, 0, 1);
      board.feedback.clear();
    };
    // Find the busiest step, then replay the night to it (the model is deterministic).
    fresh();
    int64_t busiest = 0;
    size_t most = 0;
    while (board.race->result.empty() && board.race->tick_no < 60 * 400) {
      board.step();
      if (board.items() > most) {
        most = board.items();
        busiest = board.race->tick_no;
      }
    }
    fresh();
    while (board.race->tick_no < busiest) board.step();
    ok = true;
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void counters(benchmark::State& state, Setup& s) {
  state.counters["hammers"] = double(s.board.race->shots.size());
  state.counters["walkers"] = double(s.board.race->enemies.size());
  state.counters["particles"] = double(s.board.feedback.size());
  state.counters["commands"] = double(s.board.draw_list().size());
  state.counters["reduced"] = s.board.reduced17 ? 1 : 0;
}

void BM_RecordBattlefield(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) return state.SkipWithError(s.error.c_str());
  for (auto _ : state) {
    s.board.redraw();
    benchmark::DoNotOptimize(s.board.draw_list().data());
  }
  counters(state, s);
}
BENCHMARK(BM_RecordBattlefield)->Unit(benchmark::kMillisecond);

void BM_RecordAndSubmitBattlefield(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) return state.SkipWithError(s.error.c_str());
  s.board.queue_redraw();
  s.renderer.render(s.board, W, H);  // warm the uploads and the glyph atlas
  glFinish();
  for (auto _ : state) {
    s.board.queue_redraw();
    s.renderer.render(s.board, W, H);
    state.PauseTiming();
    glFinish();  // the software rasteriser's work is not the CPU cost measured here
    state.ResumeTiming();
  }
  counters(state, s);
  state.counters["draw_calls"] = s.renderer.stats().draw_calls;
  state.counters["vertices"] = s.renderer.stats().vertices;
  state.counters["bytes_uploaded"] = double(s.renderer.stats().bytes_uploaded);
  // Where the vertices come from, by kind of command.
  static const char* const KINDS[] = {"line", "polyline", "arc",  "circle", "polygon", "mesh",
                                      "rect", "region",   "box",  "text",   "outline"};
  for (int k = 0; k < 11; ++k)
    if (int n = s.renderer.stats().vertices_by_kind[k]) state.counters[std::string("v_") + KINDS[k]] = n;
}
BENCHMARK(BM_RecordAndSubmitBattlefield)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
