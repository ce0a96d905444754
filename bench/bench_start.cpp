// Start-up and footprint of the whole program, each measured in a process of its own:
//   bench_start first-frame   time from entering main to the first presented title frame
//   bench_start night [EVERY [MAX]]  peak resident memory after a whole night on the last station,
//                             every EVERY-th frame rendered (1), at most MAX frames
//   bench_start idle SECONDS  CPU used by the title screen's frame loop, in cores
// Each prints one JSON object. The root runs with its playback switch on (no save
// file, no intro film) on the window the game itself would open.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point entered = Clock::now();

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double peak_rss_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct Game {
  qv::App app;
  std::shared_ptr<qv::Quorvane> root;
  qv::App::Hooks hooks;
  std::string error;

  bool open(bool vsync) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!app.open({"Quorvane", 540, 960, false, vsync})) {
      error = app.error();
      return false;
    }
    root = std::make_shared<qv::Quorvane>();
    root->playback = true;
    if (auto err = root->startup()) {
      error = *err;
      return false;
    }
    root->resize(540, 960);
    hooks.frame = [this](double dt) { root->frame_tick(dt); };
    hooks.resize = [this](int w, int h) { root->resize(w, h); };
    hooks.wants_quit = [this] { return root->quit_requested; };
    return true;
  }
};

int first_frame() {
  Game g;
  if (!g.open(true)) return std::fprintf(stderr, "bench_start: %s\n", g.error.c_str()), 1;
  double opened = seconds_since(entered);
  g.app.step(*g.root, g.hooks, 1.0 / 60.0);
  g.app.window().swap();
  g.app.capture();  // waits until the frame has really been drawn
  std::printf("{\"first_frame_s\": %.4f, \"startup_s\": %.4f, \"rss_mib\": %.1f}\n", seconds_since(entered), opened,
              peak_rss_mib());
  return 0;
}

int night(int render_every, int max_frames) {
  Game g;
  if (!g.open(false)) return std::fprintf(stderr, "bench_start: %s\n", g.error.c_str()), 1;
  qv::Quorvane& root = *g.root;
  root.difficulty = 1;
  const int64_t last = int64_t(qv::jget(root.route, "levels").size());
  root.stage = qv::Plan::plan(*root.settings, root.route, last, root.difficulty, {}, 0);
  root.race = std::make_shared<qv::Trial>();
  root.race->setup(root.stage, 0, root.difficulty);
  root.state = qv::Screen::LIVE;
  int frames = 0;
  auto begin = Clock::now();
  while (root.race->result.empty() && root.race->t < 600) {
    root.race->hp = std::max<int64_t>(root.race->hp, 3);
    if (root.state == qv::Screen::DRAFT) {
      qv::Plan::roll_cards(*root.race, 1);
      if (!root.race->draft.empty()) root.race->install(root.race->draft[0]);
      if (root.race->perk.empty()) break;
      root.state = qv::Screen::LIVE;
    }
    if (root.state != qv::Screen::LIVE) break;
    if (frames % render_every == 0) {
      g.app.step(root, g.hooks, 1.0 / 60.0);
    } else {
      root.frame_tick(1.0 / 60.0);
      root.process_tree(1.0 / 60.0);
    }
    if (++frames >= max_frames) break;
  }
  std::printf("{\"frames\": %d, \"night_s\": %.1f, \"wall_s\": %.2f, \"peak_rss_mib\": %.1f}\n", frames,
              root.race->t, seconds_since(begin), peak_rss_mib());
  return 0;
}

int idle(double span) {
  // The game's own window asks for vsync; the offscreen driver cannot give it, as on a
  // display without it, so the frame loop alone decides how often the title is drawn.
  Game g;
  if (!g.open(true)) return std::fprintf(stderr, "bench_start: %s\n", g.error.c_str()), 1;
  int frames = 0;
  auto begin = Clock::now();
  double cpu0 = cpu_seconds();
  g.hooks.wants_quit = [&] {
    ++frames;
    return seconds_since(begin) >= span;
  };
  g.app.run(*g.root, g.hooks);
  double wall = seconds_since(begin), cpu = cpu_seconds() - cpu0;
  std::printf("{\"seconds\": %.2f, \"frames\": %d, \"fps\": %.1f, \"cores\": %.3f}\n", wall, frames,
              double(frames) / wall, cpu / wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "first-frame") return first_frame();
  if (mode == "night")
    return night(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1, argc > 3 ? std::max(1, std::atoi(argv[3])) : 1 << 30);
  if (mode == "idle") return idle(argc > 2 ? std::max(0.5, std::atof(argv[2])) : 5.0);
  std::fprintf(stderr, "usage: bench_start first-frame | night | idle [SECONDS]\n");
  return 2;
}
