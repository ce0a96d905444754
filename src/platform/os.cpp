/*
 * Answers questions about the system through SDL, environment variables and the standard clocks,
 * with the platform name fixed at compile time. Warnings go to a replaceable sink, or to stderr
 * while none is set.
 */
#include "platform/os.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv::os {

std::string platform_name() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__ANDROID__)
  return "Android";
#elif defined(__EMSCRIPTEN__)
  return "Web";
#else
  return "Linux";
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool headless_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL reports no driver until its video part is started, so the variable stands in.
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return !(x && *x) && !(w && *w);
}

bool open_url(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  for (unsigned char ch : url)
    if (ch < 0x21 || ch == 0x7f) return false;  // no spaces or control characters in an address
  return SDL_OpenURL(url.c_str()) == 0;
}

double unix_time() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

uint64_t ticks_ms() {
  // Time counts from the first call, on a clock that never runs backwards.
  static const auto start = std::chrono::steady_clock::now();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count());
}

static std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
void set_log_sink(std::function<void(const std::string&)> s) { sink() = std::move(s); }
void log_warning(const std::string& line) {
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "WARNING: %s\n", line.c_str());
  }
}

}  // namespace qv::os
