#include <cstdio>
#include <cstdlib>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  // Without a display SDL falls back to an invisible window; say so instead of running unseen.
  if (qv::os::headless_display() && !std::getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "quorvane: no display found; run it under a virtual one: xvfb-run -s '-screen 0 1080x1920x24' ./play\n");
    return 1;
  }
  // The title's pictures decode while the window and its GL context open.
  auto ahead = qv::Quorvane::decode_title_pictures();
  qv::App app;
  if (!app.open({"Quorvane", 540, 960, false, true})) {
    std::fprintf(stderr, "quorvane: %s\n", app.error().c_str());
    return 1;
  }
  auto root = std::make_shared<qv::Quorvane>();
  if (auto err = root->startup()) {
    std::fprintf(stderr, "quorvane: %s\n", err->c_str());
    return 1;
  }
  qv::App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  hooks.resize = [&](int w, int h) { root->resize(w, h); };
  hooks.wants_quit = [&] { return root->quit_requested; };
  app.run(*root, hooks);
  return 0;
}
