// The game window with its GL ES 3.0 context.
#pragma once
#include <string>

struct SDL_Window;

namespace qv {

class Window {
 public:
  struct Options {
    std::string title = "Quorvane";
    int width = 540, height = 960;
    bool hidden = false;  // tools and tests draw without showing anything
    bool vsync = true;
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Initialises SDL video, creates the window and its context and makes it current.
  // On failure returns false and error() says why in one line.
  bool open(const Options& options);
  void close();
  bool is_open() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  // Makes the context current on the calling thread (false if it cannot be); a context
  // is current on one thread at a time, so the thread that had it lets it go first.
  bool make_current();
  void release_current();
  void swap();
  void drawable_size(int& w, int& h) const;
  // Asks for a new size in window units, as a player dragging the frame would; the
  // change arrives as a size event at the next pump.
  void set_size(int w, int h);
  bool set_vsync(bool on);
  SDL_Window* sdl() const { return window_; }

  // True on a display nobody sees or hears (offscreen or dummy driver, or no X or Wayland).
  static bool headless();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool owns_video_ = false;
  std::string error_;
};

}  // namespace qv
