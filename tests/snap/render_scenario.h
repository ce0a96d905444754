// Renders a named snapshot scenario headless, as quorvane-snap does, for the tests
// that read the picture back.
#pragma once
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "frame/quorvane.h"
#include "platform/app.h"
#include "platform/files.h"
#include "scenario.h"

namespace qv {

struct Rendered {
  Image image;
  std::string error;
};

// `lang` is the text language ("" leaves the save's); `after` sees the root once the frames are drawn.
inline Rendered render_scenario(const std::string& name, int w, int h, int frames = 2, const std::string& lang = "",
                                const std::function<void(const Quorvane&)>& after = {}) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  files::set_data_root(QV_DATA);
  Rendered out;
  // One window per size, kept open until the program ends: closing it would unload
  // the GL driver, and the leak checker could then not name what the driver keeps.
  static auto* apps = new std::map<std::pair<int, int>, App*>;
  App*& kept = (*apps)[{w, h}];
  if (!kept) {
    kept = new App;
    if (!kept->open({"test", w, h, true, false})) {
      out.error = kept->error();
      delete kept;
      kept = nullptr;
      return out;
    }
  }
  App& app = *kept;
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  if (auto err = root->startup()) {
    out.error = *err;
    return out;
  }
  if (!lang.empty()) root->set_lang(lang);
  root->resize(w, h);
  prepare(*root, scenarios().at(name), false);
  App::Hooks hooks;
  hooks.frame = [&](double dt) { root->frame_tick(dt); };
  for (int i = 0; i < frames; ++i) app.step(*root, hooks, 1.0 / 60.0);
  out.image = app.capture();
  if (after) after(*root);
  return out;
}

}  // namespace qv
