// CPU cost of one battlefield frame of the busiest night: recording the draw
// list, and recording plus submitting it to GL, with the draw calls it took;
// and the same for a frame with every effect layer busy.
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
#include "day/cameo.h"
#include "frame/overtime_ui.h"
#include "shift/overtime.h"
#include "view/deck.h"
#include "view/partner.h"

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
    // The frame drawn again and again is the same each time, which would come whole
    // from the retained picture: the figures are those of a frame built in full, as a
    // frame of a live night is.
    renderer.set_retain(false);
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


// --- the effects frame ------------------------------------------------------------
// The same battlefield with every effect layer busy at once: fields of all six
// paths, an ink volley charging, a blackout and a snack cart with proc rings, the
// second runner posed mid-burst and a returning guest landing its effect.

class EffectsBoard : public Board {
 public:
  void night_scene17() override { OvertimeUi::field(*this, *race); }
};

struct CameoStage : CameoHost {
  std::shared_ptr<Trial> model;
  Market market;
  Style* canvas = nullptr;
  Trial* cameo_model() override { return model.get(); }
  bool cameo_live() const override { return true; }
  bool cameo_daily() const override { return false; }
  bool cameo_preview() const override { return false; }
  double cameo_recovering() const override { return 0; }
  bool cameo_knocking() const override { return false; }
  bool cameo_subtitle() const override { return false; }
  int cameo_level() const override { return 30; }
  int cameo_language() const override { return 0; }
  Market& cameo_market() override { return market; }
  std::vector<int> cameo_delivery() override { return {1, 0, 0, 0, 0, 0}; }
  void cameo_cue(const std::string&, double, double) override {}
  void cameo_burst(Vec2, Color, double, double) override {}
  const Style& cameo_canvas() const override { return *canvas; }
};

class Pictures : public PartnerHost {
 public:
  explicit Pictures(Style& s) : s_(s) {}
  TextureRef partner_texture(const std::string& key) override { return s_.lookup(key); }

 private:
  Style& s_;
};

class CameoCanvas : public Style {
 public:
  Cameo* cameo = nullptr;
  CameoStage* stage = nullptr;
  void draw() override { cameo->draw(*this, *stage); }
};

struct EffectsSetup {
  EffectsBoard board;
  Partner partner;
  CameoCanvas overlay;
  CameoStage stage;
  Cameo cameo;
  bool ok = false;
  std::string error;

  EffectsSetup() {
    Setup& base = setup();  // the window, the renderer and the configuration
    if (!base.ok) {
      error = base.error;
      return;
    }
    json settings = load("config/trials.json"), route = load("config/moon_route.json");
    Overtime::use_file(files::data_path("config/overtime.json"));
    Forge::use_file(files::data_path("config/forge.json"));
    *board.settings = settings;
    board.tex = base.board.tex;
    auto sheet = board.tex->find(std::string("moon_feral"));
    board.rigs.init(Deck::CELLS, 9,
                    sheet != board.tex->end() && sheet->second
                        ? Vec2{float(sheet->second->width()), float(sheet->second->height())}
                        : Vec2{});
    json stage_json = Plan::plan(settings, route, 30, 0, {}, 0);
    board.race = std::make_shared<Trial>();
    board.race->extra = std::make_shared<Overtime>();
    board.race->extra->setup(10, 3);  // the blackout night
    board.race->setup(stage_json, 0, 0);
    board.race->equip("nova", 3);
    board.race->evolve();
    // Play into the night until it is busy, then pile every effect on.
    while (board.race->result.empty() && board.race->t < 55) {
      board.race->hp = std::max<int64_t>(board.race->hp, 3);
      board.step();
    }
    Trial& m = *board.race;
    Forge& fg = m.forge;
    const char* kinds[] = {"magnet", "cyclone", "ice", "nova", "child", "magnet"};
    for (int k = 0; k < 6; ++k) {
      Forge::Field f;
      f.kind = kinds[k];
      f.p = {k % 2 ? 0.5f : -0.5f, 0.25f + 0.12f * k};
      f.span = 2;
      f.age = 0.6;
      f.r = 0.12;
      fg.fields.push_back(f);
    }
    const char* marks[] = {"sunder", "plate", "roar", "rush", "loft", "execute", "ember",
                           "surge",  "arc",   "giant", "shatter", "collapse", "nova", "ascend", "crack"};
    for (int k = 0; k < 15; ++k) fg.mark(marks[k], {k % 2 ? 0.45f : -0.45f, 0.2f + 0.05f * k}, 0.12, 0.5);
    for (Forge::Stamp& s : fg.effects) s.age = 0.2;
    m.ink.targets = {m.lane, -m.lane};
    m.ink.caster = std::make_shared<Walker>();
    m.ink.caster->p = {0.55f, 0.9f};
    m.ink.origin = m.ink.caster->p;
    m.ink.charge = 0.6;
    m.ink.rules["radius"] = 0.16;
    for (int k = 0; k < 6; ++k) m.extra->sparks.push_back({{0.1f * k - 0.3f, 0.3f}, 0.12, 0.1, "ffcf40", 0.3});

    Pictures pictures(board);
    partner.setup(pictures);
    for (int i = 0; i < 40; ++i) partner.pose(1.0f / 60, 120, 1, 1, 1, 0.6f, 0);

    // The cameo lands on a calmer model of its own: on this one the ink volley would keep it waiting.
    stage.model = std::make_shared<Trial>();
    stage.model->setup(stage_json, 0, 0);
    while (stage.model->enemies.size() < 6 && stage.model->t < 30) {
      stage.model->tick(Trial::STEP);
      stage.model->events.clear();
    }
    stage.canvas = &board;
    stage.market.callbacks = load("config/cameo.json");
    Market::Ticket t;
    t.kind = "hush";
    stage.market.returnees = {t};
    cameo.begin(stage);
    stage.model->t = std::max(stage.model->t, cameo.due);
    for (int i = 0; i < 60 && !cameo.applied; ++i) cameo.tick(stage, 1.0 / 60);
    cameo.tick(stage, 0.1);
    *overlay.settings = settings;
    overlay.tex = board.tex;
    overlay.cameo = &cameo;
    overlay.stage = &stage;
    ok = true;
  }
  // One frame: the battlefield, the partner and its rig, and the cameo's overlay.
  size_t record() {
    board.redraw();
    partner.redraw();
    partner.rig->redraw();
    overlay.redraw();
    return board.draw_list().size() + partner.draw_list().size() + partner.rig->draw_list().size() +
           overlay.draw_list().size();
  }
};

EffectsSetup& effects() {
  static EffectsSetup s;
  return s;
}

void BM_RecordEffectsFrame(benchmark::State& state) {
  EffectsSetup& s = effects();
  if (!s.ok) return state.SkipWithError(s.error.c_str());
  size_t commands = 0;
  for (auto _ : state) benchmark::DoNotOptimize(commands = s.record());
  state.counters["commands"] = double(commands);
  state.counters["reduced"] = s.board.reduced17 ? 1 : 0;
}
BENCHMARK(BM_RecordEffectsFrame)->Unit(benchmark::kMillisecond);

void BM_RecordAndSubmitEffectsFrame(benchmark::State& state) {
  EffectsSetup& s = effects();
  if (!s.ok) return state.SkipWithError(s.error.c_str());
  Renderer& r = setup().renderer;
  auto submit = [&] {
    s.board.queue_redraw();
    r.render(s.board, W, H);
    int calls = r.stats().draw_calls;
    s.partner.queue_redraw();
    r.render(s.partner, W, H);
    calls += r.stats().draw_calls;
    s.overlay.queue_redraw();
    r.render(s.overlay, W, H);
    return calls + r.stats().draw_calls;
  };
  submit();
  glFinish();
  int calls = 0;
  for (auto _ : state) {
    calls = submit();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_RecordAndSubmitEffectsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
