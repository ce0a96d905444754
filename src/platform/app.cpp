#include "platform/app.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/frame_pacer.h"
#include "platform/input_map.h"

namespace qv {

App::~App() { claim_context(); }

void App::claim_context() {
  if (!warming_.joinable()) return;
  warming_.join();
  window_.make_current();
}

bool App::open(const Window::Options& options) {
  claim_context();
#if defined(__GLIBC__)
  // Pictures and the driver's copies of them are megabytes each: such blocks are mapped
  // on their own, so one that is freed goes back to the system at once. By default the
  // C library raises that threshold after the first free of a large block, and freed
  // pictures then stay in the heap as resident memory.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
  if (!window_.open(options)) {
    error_ = window_.error();
    return false;
  }
  if (!renderer_.init()) {
    error_ = "cannot set up the GL ES 3 renderer";
    return false;
  }
  audio_ = std::make_unique<AudioDevice>(Window::headless());
  window_.release_current();
  try {
    warming_ = std::thread([this] {
      if (!window_.make_current()) return;  // nothing warmed: the first frame compiles it
      Renderer::warm_up_driver();
      window_.release_current();
    });
  } catch (const std::system_error&) {  // no thread to be had: warmed here
    window_.make_current();
    Renderer::warm_up_driver();
  }
  return true;
}

void App::pump(Node& root, const Hooks& hooks) {
  int w = 0, h = 0;
  float sx = 1, sy = 1;
  // Pixel size and the window-to-pixel factors, read again after every size change so a
  // touch or a click after a resize lands where the window now puts it.
  auto measure = [&] {
    window_.drawable_size(w, h);
    int ww = w, wh = h;
    SDL_GetWindowSize(window_.sdl(), &ww, &wh);
    // Mouse positions come in window coordinates, which differ from pixels on high-density screens.
    sx = ww > 0 ? float(w) / ww : 1;
    sy = wh > 0 ? float(h) / wh : 1;
  };
  measure();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      measure();
    auto ev = translate_event(e, w, h);
    if (!ev) continue;
    if (ev->type == InputEvent::Type::Quit) {
      quit_ = true;
      continue;
    }
    if (ev->type == InputEvent::Type::MouseDown || ev->type == InputEvent::Type::MouseUp ||
        ev->type == InputEvent::Type::MouseMotion)
      ev->pos = {ev->pos.x * sx, ev->pos.y * sy};
    if (ev->type == InputEvent::Type::Resize) fit(hooks, w, h);
    root.input(*ev);
  }
  // Some systems change the drawable (a maximise, a move to another screen's density)
  // without an event of their own: the fit follows the size the window has now.
  measure();
  if (w != fitted_w_ || h != fitted_h_) fit(hooks, w, h);
}

void App::fit(const Hooks& hooks, int w, int h) {
  fitted_w_ = w;
  fitted_h_ = h;
  if (hooks.resize) hooks.resize(w, h);
}

void App::render(Node& root) {
  // While the warm-up still holds the context, the draw lists are made meanwhile.
  if (warming_.joinable()) renderer_.record(root);
  claim_context();
  int w = 0, h = 0;
  window_.drawable_size(w, h);
  renderer_.render(root, w, h, Color(0, 0, 0, 1));
}

void App::advance(Node& root, const Hooks& hooks, double dt) {
  pump(root, hooks);
  if (hooks.frame) hooks.frame(dt);
  root.process_tree(dt);
  if (audio_) audio_->update(dt);
  render(root);
}

void App::step(Node& root, const Hooks& hooks, double dt) {
  advance(root, hooks, dt);
  // A frame that is never swapped must be waited for: nothing else holds the loop back,
  // and a software driver queues every frame's work (and its memory) until it is done.
  glFinish();
}

void App::keep_one_frame_queued() {
  // A swap that does not wait (no vsync, an offscreen or software driver) would let
  // frames queue up in the driver without bound: wait for the frame before this one.
  if (inflight_) {
    auto prev = static_cast<GLsync>(inflight_);
    glClientWaitSync(prev, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(prev);
  }
  inflight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

double App::frame_period() const {
  int display = window_.sdl() ? SDL_GetWindowDisplayIndex(window_.sdl()) : 0;
  SDL_DisplayMode mode{};
  int hz = SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 ? mode.refresh_rate : 0;
  return 1.0 / double(hz >= 30 && hz <= 500 ? hz : 60);
}

void App::run(Node& root, const Hooks& hooks) {
  int w = 0, h = 0;
  window_.drawable_size(w, h);
  fit(hooks, w, h);
  uint64_t last = SDL_GetPerformanceCounter();
  double freq = double(SDL_GetPerformanceFrequency());
  // When the swap does not wait for the display (no vsync, an offscreen driver), the
  // loop sleeps out the rest of the display's frame instead of drawing flat out.
  using Clock = FramePacer::Clock;
  FramePacer pacer(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_period())),
                   Clock::now());
  while (!quit_ && !(hooks.wants_quit && hooks.wants_quit())) {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - last) / freq;
    last = now;
    advance(root, hooks, dt);
    window_.swap();
    keep_one_frame_queued();
    if (auto until = pacer.after_frame(Clock::now())) std::this_thread::sleep_until(*until);
  }
  if (inflight_) glDeleteSync(static_cast<GLsync>(inflight_));
  inflight_ = nullptr;
}

Image App::capture() {
  claim_context();
  int w = 0, h = 0;
  window_.drawable_size(w, h);
  return renderer_.read_pixels(w, h);
}

}  // namespace qv
