// quorvane-snap: starts the root headless with the playback switch on, runs a
// named scenario for some frames at a fixed dt and writes the window as PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "scenario.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: quorvane-snap --scenario NAME [--size WxH] [--lang zh|en|ja] [--frames N] --out FILE.png\nscenarios:");
  for (auto& [name, s] : qv::scenarios()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name, out, lang = "zh";
  int w = 540, h = 960, frames = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--scenario") {
      name = next();
    } else if (a == "--out") {
      out = next();
    } else if (a == "--lang") {
      lang = next();
    } else if (a == "--frames") {
      frames = std::atoi(next().c_str());
    } else if (a == "--size") {
      std::string s = next();
      if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) return usage();
    } else {
      return usage();
    }
  }
  auto it = qv::scenarios().find(name);
  if (it == qv::scenarios().end() || out.empty()) return usage();

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  qv::App app;
  if (!app.open({"quorvane-snap", w, h, true, false})) {
    std::fprintf(stderr, "quorvane-snap: %s\n", app.error().c_str());
    return 1;
  }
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
