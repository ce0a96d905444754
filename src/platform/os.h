// The operating system as the game sees it: platform name, clocks, the display, URLs, logging.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv::os {

// "Windows", "Android", "Web" or "Linux": behaviour switches on the first three.
std::string platform_name();
// True when there is no real display to show or play on (offscreen or dummy video driver, no X or Wayland).
bool headless_display();
// Opens a web page in the system browser without a shell; only http(s) addresses are accepted.
bool open_url(const std::string& url);
double unix_time();
uint64_t ticks_ms();  // milliseconds since start
// Hands the heap's free pages back to the system. The C library keeps what a screen
// frees (its nodes, draw lists, the driver's copies of its pictures) resident until it
// happens to be reused; called after a screen change or after storage was let go.
void return_free_memory();

// The warning log; tests can catch it.
void log_warning(const std::string& line);
void set_log_sink(std::function<void(const std::string&)> sink);

}  // namespace qv::os
