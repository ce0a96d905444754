/*
 * Turns the command line into a SnapArgs, stopping at the first fault. Options come in pairs of
 * name and value, and a repeated option keeps its last value. A refusal returns the record with
 * error filled and earlier options still set, so callers must test error before using the rest.
 */
#include "snap_args.h"

#include <cerrno>
#include <cstdlib>

namespace qv {
namespace {

// A whole decimal number in [lo, hi], nothing before or after it.
bool whole(const std::string& s, long lo, long hi, long& out) {
  // Nine digits at most keeps the value within a 32-bit long, so strtol cannot overflow.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::strtol(s.c_str(), nullptr, 10);
  return out >= lo && out <= hi;
}

}  // namespace

SnapArgs parse_snap_args(int argc, const char* const* argv) {
  SnapArgs a;
  auto refuse = [&](std::string why, bool usage = false) {
    a.error = std::move(why);
    a.usage = usage;
    return a;
  };
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    bool known = opt == "--scenario" || opt == "--out" || opt == "--lang" || opt == "--frames" || opt == "--size" ||
                 opt == "--series";
    if (!known) return refuse("unknown option " + opt, true);
    if (i + 1 >= argc) return refuse(opt + " needs a value", true);
    // Taken as the value even if it begins with dashes: "--out --lang" names a file "--lang".
    std::string v = argv[++i];
    if (opt == "--scenario") {
      a.scenario = v;
    } else if (opt == "--out") {
      a.out = v;
    } else if (opt == "--lang") {
      if (v != "zh" && v != "en" && v != "ja") return refuse("--lang must be zh, en or ja, not \"" + v + "\"");
      a.lang = v;
    } else if (opt == "--frames") {
      long n = 0;
      if (!whole(v, 0, SnapArgs::MAX_FRAMES, n))
        return refuse("--frames must be a whole number from 0 to " + std::to_string(SnapArgs::MAX_FRAMES) +
                      ", not \"" + v + "\"");
      a.frames = int(n);
    } else if (opt == "--series") {
      long n = 0;
      if (!whole(v, 1, SnapArgs::MAX_FRAMES, n))
        return refuse("--series must be a whole number of frames from 1 to " + std::to_string(SnapArgs::MAX_FRAMES) +
                      ", not \"" + v + "\"");
      a.series = int(n);
    } else {
      // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2",
      // which whole() rejects.
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !whole(v.substr(0, x), 16, 8192, w) || !whole(v.substr(x + 1), 16, 8192, h))
        return refuse("--size must be WxH with each side from 16 to 8192, not \"" + v + "\"");
      a.w = int(w);
      a.h = int(h);
    }
  }
  // Checked after the loop because options may come in any order; an empty value counts as
  // missing.
  if (a.scenario.empty()) return refuse("--scenario is missing", true);
  if (a.out.empty()) return refuse("--out is missing", true);
  return a;
}

}  // namespace qv
