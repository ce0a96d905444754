// The desktop program around the root: the window, the renderer, the sound
// device and the frame loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace qv {

class App {
 public:
  struct Hooks {
    // Per-frame callback with the real time since the last frame.
    std::function<void(double)> frame;
    // Window size in pixels, at start and after every change.
    std::function<void(int, int)> resize;
    // Back request on the title screen and the window's close button end the loop.
    std::function<bool()> wants_quit;
  };

  ~App();
  // Opens the window, the GL renderer and the sound device; false with a one-line error().
  // The GL context then warms the driver up on a thread of its own while the caller goes
  // on with work that draws nothing (reading rules, decoding pictures): every call below
  // that draws, or hands out the window or the renderer, takes it back first.
  bool open(const Window::Options& options);
  const std::string& error() const { return error_; }
  // Runs until the window closes or the hooks ask to quit.
  void run(Node& root, const Hooks& hooks);
  // One frame with a fixed dt, rendered and finished (never swapped); used by the
  // snapshot tool and the benchmarks.
  void step(Node& root, const Hooks& hooks, double dt);
  Image capture();
  // Seconds per frame of the window's display (1/60 when it does not say).
  double frame_period() const;
  Window& window() {
    claim_context();
    return window_;
  }
  Renderer& renderer() {
    claim_context();
    return renderer_;
  }
  AudioDevice& audio() { return *audio_; }

 private:
  // Takes the frame's events; the size hook sees the drawable size after them.
  void pump(Node& root, const Hooks& hooks);
  void fit(const Hooks& hooks, int w, int h);
  // Waits for the warm-up and makes the context current here again.
  void claim_context();
  std::thread warming_;  // holds the context while it runs
  int fitted_w_ = -1, fitted_h_ = -1;  // the size last handed to the size hook
  void render(Node& root);
  // One frame: events, the frame hook, the tree's process, sound, drawing.
  void advance(Node& root, const Hooks& hooks, double dt);
  // Waits for the previous frame's fence and sets one after this frame.
  void keep_one_frame_queued();
  void* inflight_ = nullptr;  // the fence after the last swapped frame (a GLsync)
  Window window_;
  Renderer renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::string error_;
  bool quit_ = false;
};

}  // namespace qv
