// The one hidden window and renderer of a rendered test program, opened on
// first use at the size its first caller asks for.
#pragma once
#include <cstdlib>

#include "platform/renderer.h"
#include "platform/window.h"

namespace qv::test {

struct Gl {
  Window window;
  Renderer renderer;
  bool ok = false;
};

inline Gl& open_gl(int width, int height) {
  static Gl* g = [&] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // so the binary also runs outside ctest
    auto* s = new Gl;
    Window::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    s->ok = s->window.open(o) && s->renderer.init();
    return s;
  }();
  return *g;
}

}  // namespace qv::test
