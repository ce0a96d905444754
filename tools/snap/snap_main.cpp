// quorvane-snap: starts the root headless with the playback switch on, runs a
// named scenario for some frames at a fixed dt and writes the window as PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "scenario.h"
#include "shift/trial.h"
#include "snap_args.h"

namespace {

constexpr uint64_t SNAP_SEED = 20261231;

int usage() {
  std::fprintf(stderr, "usage: quorvane-snap --scenario NAME [--size WxH] [--lang zh|en|ja] [--frames N] --out FILE.png\nscenarios:");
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
  root->resize(w, h);
  root->set_lang(lang);
  it->second.setup(*root);
  qv::App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  int n = frames >= 0 ? frames : it->second.frames;
  for (int i = 0; i < std::max(1, n); ++i) app.step(*root, hooks, 1.0 / 60.0);
  if (!app.capture().save_png(out)) {
    std::fprintf(stderr, "quorvane-snap: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
