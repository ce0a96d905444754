// quorvane-soak: plays scripted nights back to back under the playback switch for
// a while and samples the resident memory, which must stay flat once the first
// nights have filled the caches.
//
//   quorvane-soak [SECONDS]     (default 600)
//
// Prints one line per sample and a closing verdict; exits 1 when memory grew.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame/quorvane.h"
#include "platform/pcg32.h"
#include "shift/trial.h"

using namespace qv;

namespace {

double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// One night at station `level`, steered at random lanes; every other one held to the end.
void night(Quorvane& root, int level, Pcg32& rng, bool hold) {
  root.select_level(level);
  root.start(0);
  if (!root.race) return;
  for (int frame = 0; frame < 60 * 60 * 8 && root.state != Screen::END; ++frame) {
    if (root.state == Screen::DRAFT) root.take_module(int(rng.range(0, 2)));
    if (frame % 45 == 0) root.aim({float(rng.range(60, 480)), 700.0f});
    if (hold && root.race->hp < 2) root.race->hp = 5;
    root.frame_tick(1.0 / 60.0);
    // Record both canvases as a frame would (no window: nothing is submitted).
    root.redraw();
    root.hud->redraw();
  }
  root.home();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: quorvane-soak [SECONDS]\n");
    return 2;
  }
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  if (auto err = root->startup()) {
    std::fprintf(stderr, "quorvane-soak: %s\n", err->c_str());
    return 1;
  }
  Pcg32 rng(7);
  const double start = now(), warm = start + std::min(60.0, seconds * 0.25);
  double next_sample = start, baseline = -1, peak = 0;
  int nights = 0;
  while (now() - start < seconds) {
    night(*root, 1 + nights % 60, rng, nights % 2 == 0);
    ++nights;
    double t = now();
    if (t >= next_sample) {
      double mb = resident_mb();
      std::printf("%7.1f s  %4d nights  %7.1f MB\n", t - start, nights, mb);
      std::fflush(stdout);
      if (t >= warm) {
        if (baseline < 0) baseline = mb;
        peak = std::max(peak, mb);
      }
      next_sample = t + std::max(1.0, seconds / 60.0);
    }
  }
  if (baseline < 0) baseline = peak = resident_mb();
  // Flat: within 8 MB or 5 % of the first sample after the warm-up.
  const double allowed = std::max(8.0, baseline * 0.05);
  const bool flat = peak - baseline <= allowed;
  std::printf("soak: %d nights in %.0f s; resident %.1f MB after warm-up, peak %.1f MB: %s\n", nights, now() - start,
              baseline, peak, flat ? "flat" : "GROWING");
  return flat ? 0 : 1;
}
