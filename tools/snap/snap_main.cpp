// quorvane-snap: starts the root headless with the playback switch on, runs a
// named scenario for some frames at a fixed dt and writes the window as PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "scenario.h"
#include "shift/trial.h"
#include "snap_args.h"

namespace {

constexpr uint64_t SNAP_SEED = 20261231;

int usage() {
  std::fprintf(stderr, "usage: quorvane-snap --scenario NAME [--size WxH] [--lang zh|en|ja] [--frames N] [--series EVERY] --out FILE.png\nscenarios:");
  for (auto& [name, s] : qv::scenarios()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qv::SnapArgs args = qv::parse_snap_args(argc, argv);
  if (!args.error.empty()) {
    std::fprintf(stderr, "quorvane-snap: %s\n", args.error.c_str());
    return args.usage ? usage() : 2;
  }
  auto it = qv::scenarios().find(args.scenario);
  if (it == qv::scenarios().end()) {
    std::fprintf(stderr, "quorvane-snap: no scenario named \"%s\"\n", args.scenario.c_str());
    return usage();
  }
  const std::string& out = args.out;
  const std::string& lang = args.lang;
  int w = args.w, h = args.h, frames = args.frames;

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  qv::App app;
  if (!app.open({"quorvane-snap", w, h, true, false})) {
    std::fprintf(stderr, "quorvane-snap: %s\n", app.error().c_str());
    return 1;
  }
  // Seeds, card rolls and particle spins come from the presentation generator: a fixed
  // seed makes every run of a scenario give the same picture, byte for byte.
  qv::Quorvane::fx_rng().reseed(SNAP_SEED);
  auto root = std::make_shared<qv::Quorvane>();
  root->playback = true;
  if (auto err = root->startup()) {
    std::fprintf(stderr, "quorvane-snap: %s\n", err->c_str());
    return 1;
  }
  root->speech->reseed(SNAP_SEED);
  root->resize(w, h);
  root->set_lang(lang);
  qv::prepare(*root, it->second, args.series > 0);
  qv::App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  const qv::Scenario& sc = it->second;
  int n = frames >= 0 ? frames : args.series > 0 && sc.length > 0 ? sc.length : sc.frames;
  n = std::max(1, n);
  // A series: the first frame, one every `series` frames, and the last, as a strip to read.
  std::string stem = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0 ? out.substr(0, out.size() - 4) : out;
  int shot = 0;
  std::vector<qv::Image> thumbs;
  for (int i = 1; i <= n; ++i) {
    app.step(*root, hooks, 1.0 / 60.0);
    bool wanted = args.series > 0 ? i == 1 || i % args.series == 0 || i == n : i == n;
    if (!wanted) continue;
    char name[32];
    std::snprintf(name, sizeof name, "-%02d.png", shot++);
    std::string file = args.series > 0 ? stem + name : out;
    qv::Image picture = app.capture();
    if (!picture.save_png(file)) {
      std::fprintf(stderr, "quorvane-snap: cannot write %s\n", file.c_str());
      return 1;
    }
    if (args.series > 0) thumbs.push_back(picture.resized(std::max(1, w / 3), std::max(1, h / 3)));
  }
  if (thumbs.empty()) return 0;
  // The series also as one sheet, five pictures to a row, to read as a strip.
  int tw = thumbs[0].width, th = thumbs[0].height, cols = std::min<int>(5, int(thumbs.size()));
  int rows = (int(thumbs.size()) + cols - 1) / cols;
  qv::Image sheet(cols * (tw + 4) + 4, rows * (th + 4) + 4);
  for (size_t k = 0; k < thumbs.size(); ++k) {
    int ox = 4 + int(k % size_t(cols)) * (tw + 4), oy = 4 + int(k / size_t(cols)) * (th + 4);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const uint8_t* s = thumbs[k].at(x, y);
        uint8_t* d = sheet.at(ox + x, oy + y);
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
      }
  }
  if (!sheet.save_png(stem + "-strip.png")) {
    std::fprintf(stderr, "quorvane-snap: cannot write %s-strip.png\n", stem.c_str());
    return 1;
  }
  return 0;
}
