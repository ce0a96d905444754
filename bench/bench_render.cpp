// CPU cost of a busy frame: recording 5,000 mixed primitives and 300 text runs,
// then tessellating and submitting them, with the GL draw calls it took.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "platform/canvas_item.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace qv {
namespace {

// One fixed synthetic frame, drawn purely from loop indices, gives each pass the same work, so
// timings from separate runs compare. Both benchmarks share a lazily built window, renderer and
// frame. One times recording alone; the other also times submission and reports the counts. A
// failed setup makes both skip with an error.
constexpr int W = 540, H = 960;

StyleBox panel(Color c) {
  StyleBox b;
  b.bg = c;
  b.radius = 10;
  b.border = Color::rgb(0x091733);
  b.border_width = 2;
  return b;
}

class BusyFrame : public CanvasItem {
 public:
  FontRef heavy, intl;
  TextureRef tex;
  void draw() override {
    for (int i = 0; i < 5000; ++i) {
      // The steps share no factor with 540 or 960, so an (x, y) pair first recurs after 8640
      // indices and no two of the 5000 primitives start at the same point.
      float x = float((i * 37) % W), y = float((i * 91) % H);
      Color c = Color::rgb(0x3edaf4).lerp(Color::rgb(0xff6373), float(i % 17) / 16);
      // The eight kinds alternate, 625 of each, so neighbouring commands always differ in kind;
      // long runs of one kind would be a different load on the renderer.
      switch (i % 8) {
        case 0: draw_circle({x, y}, 4 + i % 9, c); break;
        case 1: draw_line({x, y}, {x + 30, y + 12}, c, 2, true); break;
        case 2: draw_polyline({{x, y}, {x + 10, y + 20}, {x + 25, y + 5}, {x + 40, y + 18}}, c, 3, true); break;
        case 3: draw_arc({x, y}, 14, 0, 4, 12, c, 3, true); break;
        case 4: draw_style_box(panel(c), {x, y, 60, 30}); break;
        case 5: draw_colored_polygon({{x, y}, {x + 20, y - 8}, {x + 30, y + 10}, {x + 12, y + 4}, {x + 2, y + 16}}, c); break;
        case 6: draw_texture_rect(tex, {x, y, 24, 24}, c); break;
        default: draw_mesh(tex, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3},
                           Transform2D::translate({x, y}), {1.4f, 1.2f, 1, 1});
      }
    }
    for (int i = 0; i < 300; ++i) {
      Vec2 at(float((i * 53) % 400), float(20 + (i * 29) % 920));
      // Recorded before the fill so the fill lands on top; a third of the runs have one, making
      // 400 text commands.
      if (i % 3 == 0) draw_string_outline(heavy, at, "营救进度 12", 20, 3, Color::rgb(0x091733));
      draw_string(i % 2 ? intl : heavy, at, i % 2 ? "Night shift 12/60" : "营救进度 12", 20, Color::rgb(0xfff5d9));
    }
  }
};

struct Setup {
  Window window;
  Renderer renderer;
  BusyFrame frame;
  bool ok = false;
  Setup() {
    // The final 0 keeps a driver already set in the environment; this must precede opening the
    // window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window::Options o;
    o.width = W;
    o.height = H;
    o.hidden = true;
    o.vsync = false;
    // The short circuit keeps the renderer from starting without an open window.
    ok = window.open(o) && renderer.init();
    if (!ok) std::fprintf(stderr, "bench_render: %s\n", window.error().c_str());
    renderer.set_retain(false);  // the same frame again and again: measured as built in full
    frame.heavy = Font::load("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2);
    frame.intl = Font::load("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0);
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) img.set_pixel(x, y, {x / 63.0f, y / 63.0f, 0.5f, 1});
    frame.tex = Texture::from_image(img);
    ok = ok && frame.heavy && frame.intl;
  }
};

Setup& setup() {
  // Built on the first call, inside a running benchmark, then kept for every later call.
  static Setup s;
  return s;
}

void BM_RecordFrame(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) return state.SkipWithError("no GL context or fonts");
  for (auto _ : state) {
    // Records immediately, as the list is read on the next line.
    s.frame.redraw();
    benchmark::DoNotOptimize(s.frame.draw_list().data());
  }
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMillisecond);

void BM_RecordAndSubmitFrame(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) return state.SkipWithError("no GL context or fonts");
  s.renderer.render(s.frame, W, H);  // warm the glyph atlas and the uploads
  glFinish();
  for (auto _ : state) {
    s.frame.queue_redraw();
    s.renderer.render(s.frame, W, H);
    state.PauseTiming();
    glFinish();  // the software rasteriser's work is not the CPU cost measured here
    state.ResumeTiming();
  }
  // The stats describe the latest render; every pass draws the same frame, so one reading stands
  // for all.
  state.counters["draw_calls"] = s.renderer.stats().draw_calls;
  state.counters["vertices"] = s.renderer.stats().vertices;
  state.counters["commands"] = s.renderer.stats().commands;
}
BENCHMARK(BM_RecordAndSubmitFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
