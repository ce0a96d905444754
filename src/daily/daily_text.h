// Small text helpers of the daily's screens and board client.
#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::daily_text {

// Without surrounding white space.
inline std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(a, b - a + 1);
}

// The trace of a run before its first step.
inline nlohmann::json fresh_trace() {
  return {{"choice", 0}, {"frames", nlohmann::json::array()}, {"lane", -510}};
}

// A pattern with whole numbers (%d, %02d) or one text (%s) filled in; the
// patterns are the game's own, never configuration text.
template <class... A>
std::string fmt(const char* pattern, A... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, pattern, args...);
  return buf;
}

}  // namespace qv::daily_text
