// Start-up and footprint of the whole program, each measured in a process of its own:
//   bench_start first-frame   time from entering main to the first presented title frame
//   bench_start night [EVERY [MAX [silent]]]  peak resident memory of a played night: the title,
//                             the map, the bench, then the last station's night launched from
//                             it with music, banter and impacts on a real OpenAL device (its
//                             null output, which decodes and mixes in real time), then the
//                             results; every EVERY-th frame of the night rendered (1), at most
//                             MAX night frames; "silent" plays the same without a device
//   bench_start idle SECONDS  CPU used by the title screen's frame loop, in cores
// Each prints one JSON object. The root runs with its playback switch on (no save
// file, no intro film) on the window the game itself would open.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/audio.h"
#include "shift/trial.h"
#include "story/chatter.h"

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

// Resident memory now, from the kernel's count of the process's pages.
double rss_mib() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The kernel's high-water mark of resident memory (VmHWM), which reset_peak() starts over.
double hwm_mib() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
bool reset_peak() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

struct Game {
  qv::App app;
  std::shared_ptr<qv::Quorvane> root;
  qv::App::Hooks hooks;
  std::string error;
  std::vector<qv::TextureRef> ahead;

  bool open(bool vsync) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ahead = qv::Quorvane::decode_title_pictures();  // as the game does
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

int night(int render_every, int max_frames, bool silent) {
  // Made before the window's own (silent, as the display is headless): the first device
  // alive is the one every player attaches to.
  setenv("ALSOFT_DRIVERS", "null", 0);
  qv::AudioDevice sound(silent);
  if (!silent && !sound.enabled())
    return std::fprintf(stderr, "bench_start: no audio device: %s\n", sound.error().c_str()), 1;
  Game g;
  if (!g.open(false)) return std::fprintf(stderr, "bench_start: %s\n", g.error.c_str()), 1;
  qv::Quorvane& root = *g.root;
  root.chatter = 2;  // banter on its busiest setting
  const double dt = 1.0 / 60.0;
  g.hooks.frame = [&](double span) {
    root.frame_tick(span);
    sound.update(span);
  };
  std::string phases;  // resident memory now and at its peak after each part of the evening
  auto mark = [&](const char* name) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s\"%s\": [%.1f, %.1f, %.1f]", phases.empty() ? "" : ", ", name, rss_mib(),
                  hwm_mib(), double(g.app.renderer().texture_bytes_held()) / (1 << 20));
    phases += buf;
    // BENCH_SMAPS=PREFIX keeps the kernel's per-mapping account of each part, for a breakdown.
    if (const char* prefix = std::getenv("BENCH_SMAPS")) {
      std::ifstream in("/proc/self/smaps");
      std::ofstream(std::string(prefix) + "." + name) << in.rdbuf();
    }
    // BENCH_EXIT_AT=PART stops right there without freeing anything, so a heap profiler's
    // "leaked" list is what that part holds (heaptrack -o F bench_start night ...).
    if (const char* at = std::getenv("BENCH_EXIT_AT"); at && std::strcmp(at, name) == 0) {
      std::fflush(stdout);
      _exit(0);
    }
  };
  auto show = [&](int frames) {
    for (int i = 0; i < frames; ++i) g.app.step(root, g.hooks, dt);
  };
  mark("started");
  show(60);  // the title
  mark("title");
  root.home();
  show(60);  // the map with its globe
  mark("map");
  root.select_level(int(qv::jget(root.route, "levels").size()));
  root.workbench();
  show(120);  // two seconds of the bench (a player spends far longer)
  mark("bench");
  // From the launch on, the night's own peak: what the earlier screens still hold counts,
  // their own passing peaks do not (the evening's peak is printed beside it).
  const double before_night_mib = std::max(hwm_mib(), peak_rss_mib());
  const bool night_peak = reset_peak();
  root.start(0);  // LAUNCH: no market, the night starts with its radio
  int frames = 0;
  auto begin = Clock::now();
  while (root.race && root.race->result.empty() && frames < max_frames) {
    root.race->hp = std::max<int64_t>(root.race->hp, 3);
    if (root.state == qv::Screen::DRAFT) {
      if (!root.race->draft.empty()) root.take_module(0);
      else root.state = qv::Screen::LIVE;
    }
    if (root.state != qv::Screen::LIVE && root.state != qv::Screen::READY && root.state != qv::Screen::DRAFT) break;
    if (frames % render_every == 0) {
      g.app.step(root, g.hooks, dt);
    } else {
      g.hooks.frame(dt);
      root.process_tree(dt);
    }
    ++frames;
  }
  double night_s = root.race ? root.race->t : 0.0, wall = seconds_since(begin);
  mark("night");
  show(60);  // the results with their music
  mark("results");
  const double night_peak_mib = night_peak ? hwm_mib() : peak_rss_mib();
  std::printf("{\"frames\": %d, \"night_s\": %.1f, \"wall_s\": %.2f, \"sound\": %s, \"lines_said\": %zu, "
              "\"textures_mib\": %.1f, \"rss_now_peak_and_textures_mib\": {%s}, \"evening_peak_rss_mib\": %.1f, "
              "\"peak_rss_mib\": %.1f}\n",
              frames, night_s, wall, silent ? "false" : "true", root.speech->history.size(),
              double(g.app.renderer().texture_bytes_held()) / (1 << 20), phases.c_str(),
              std::max({before_night_mib, night_peak_mib, peak_rss_mib()}), night_peak_mib);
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
    return night(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1, argc > 3 ? std::max(1, std::atoi(argv[3])) : 1 << 30,
                 argc > 4 && std::string(argv[4]) == "silent");
  if (mode == "idle") return idle(argc > 2 ? std::max(0.5, std::atof(argv[2])) : 5.0);
  std::fprintf(stderr, "usage: bench_start first-frame | night [EVERY [MAX [silent]]] | idle [SECONDS]\n");
  return 2;
}
