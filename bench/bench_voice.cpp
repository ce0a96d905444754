// The sound of a played night: a campaign night launched from the bench as a player
// would, with the music streaming, the radio's banter and the impacts on a real
// OpenAL device (its null output, so it runs anywhere).
//   bench_voice [EVERY [MAX_FRAMES [silent]]]   every EVERY-th frame rendered (1), at most
//                                               MAX_FRAMES; "silent" plays the same night
//                                               without a device, for the difference
// Prints one JSON object: the night's peak resident memory and the time the audio
// update takes per frame (voice channel, soundtrack and the device's stream refills).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace {

using Clock = std::chrono::steady_clock;

double peak_rss_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int every = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int max_frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1 << 30;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  // Made before the window's own (silent, as the display is headless): the first device
  // alive is the one every player attaches to.
  const bool silent = argc > 3 && std::string(argv[3]) == "silent";
  qv::AudioDevice sound(silent);
  if (!silent && !sound.enabled()) return std::fprintf(stderr, "bench_voice: no audio device: %s\n", sound.error().c_str()), 1;
  qv::App app;
  if (!app.open({"Quorvane", 540, 960, false, false})) return std::fprintf(stderr, "bench_voice: %s\n", app.error().c_str()), 1;
  auto root_ptr = std::make_shared<qv::Quorvane>();
  qv::Quorvane& root = *root_ptr;
  root.playback = true;
  if (auto err = root.startup()) return std::fprintf(stderr, "bench_voice: %s\n", err->c_str()), 1;
  root.resize(540, 960);
  root.chatter = 2;

  std::vector<double> audio_ms;
  const double dt = 1.0 / 60.0;
  qv::App::Hooks hooks;
  // The root's frame with its audio part timed on its own.
  hooks.frame = [&](double span) {
    double g = span * root.speed();
    root.advance(g);
    root.show_actor(g);
    auto t0 = Clock::now();
    root.speech->update(root, span);
    root.score->tick(root, span);
    sound.update(span);
    audio_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    root.queue_redraw();
    if (root.hud) root.hud->queue_redraw();
  };

  // The bench, then LAUNCH: the market is skipped, the night starts with its radio.
  root.workbench();
  for (int i = 0; i < 30; ++i) app.step(root, hooks, dt);
  root.start(0);
  int frames = 0;
  auto begin = Clock::now();
  while (root.race && root.race->result.empty() && frames < max_frames) {
    root.race->hp = std::max<int64_t>(root.race->hp, 3);
    if (root.state == qv::Screen::DRAFT) {
      if (!root.race->draft.empty()) root.take_module(0);
      else root.state = qv::Screen::LIVE;
    }
    if (root.state != qv::Screen::LIVE && root.state != qv::Screen::READY && root.state != qv::Screen::DRAFT) break;
    if (frames % every == 0) {
      app.step(root, hooks, dt);
    } else {
      hooks.frame(dt);
      root.process_tree(dt);
    }
    ++frames;
  }
  // The results with their music, for a last few frames.
  for (int i = 0; i < 60; ++i) app.step(root, hooks, dt);
  std::vector<double> sorted = audio_ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : audio_ms) sum += v;
  auto pct = [&](double p) { return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))]; };
  std::printf(
      "{\"frames\": %d, \"night_s\": %.1f, \"wall_s\": %.1f, \"lines_said\": %zu, \"music\": \"%s\", "
      "\"audio_ms_mean\": %.4f, \"audio_ms_p50\": %.4f, \"audio_ms_p99\": %.4f, \"audio_ms_max\": %.4f, "
      "\"peak_rss_mib\": %.1f}\n",
      frames, root.race ? root.race->t : 0.0, std::chrono::duration<double>(Clock::now() - begin).count(),
      root.speech->history.size(), root.score->current.c_str(), audio_ms.empty() ? 0.0 : sum / double(audio_ms.size()),
      pct(0.5), pct(0.99), sorted.empty() ? 0.0 : sorted.back(), peak_rss_mib());
  return 0;
}
