/*
 * Owns one SDL window and its GL context: open acquires the video subsystem, the window and the
 * context in that order, and close gives them back in reverse. close also cleans up after a
 * half-finished open, clears the way for a new one and serves the destructor, so the members alone
 * record what is held. The calls in between test those members and leave SDL alone on a closed
 * window.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include "platform/os.h"

namespace qv {

Window::~Window() { close(); }

bool Window::open(const Options& o) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot open a display (") + SDL_GetError() + ")";
    return false;
  }
  // Set before the window is tried, so close balances the successful SDL_InitSubSystem even when
  // no window follows.
  owns_video_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // One sample per pixel: the renderer fades every antialiased edge itself, and on a
  // software rasteriser a multisampled window cost a third of each frame and 8 MiB.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                             flags);
  if (!window_) {
    // The message is taken before close, whose SDL calls may replace SDL's error text; close
    // leaves error_ alone.
    error_ = std::string("cannot create a window (") + SDL_GetError() + ")";
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    close();
    return false;
  }
  error_.clear();
  // The swap interval applies to the current context, so this comes before set_vsync.
  make_current();
  set_vsync(o.vsync);
  return true;
}

void Window::close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context_ = nullptr;
  window_ = nullptr;
  owns_video_ = false;
}

bool Window::make_current() {
  return window_ && context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void Window::release_current() {
  if (window_) SDL_GL_MakeCurrent(window_, nullptr);
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void Window::drawable_size(int& w, int& h) const {
  // Pixels, not window units: at a display scale of 2, a 540 by 960 window can report 1080 by
  // 1920.
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::set_size(int w, int h) {
  if (window_) SDL_SetWindowSize(window_, w, h);
}

bool Window::set_vsync(bool on) { return context_ && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

bool Window::headless() { return os::headless_display(); }

}  // namespace qv
