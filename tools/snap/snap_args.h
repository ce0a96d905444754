// The snapshot tool's command line, read into a record or refused with one line.
#pragma once
#include <string>

namespace qv {

struct SnapArgs {
  // Frames a scenario may run at most: a minute and a half of game time at 60 per second,
  // well past the longest scenario, and far from any overflow of the count.
  static constexpr int MAX_FRAMES = 6000;

  std::string scenario, out, lang = "zh";
  int w = 540, h = 960;
  int frames = -1;  // -1: the scenario's own count (its whole length for a series)
  // With a series, a picture every `series` frames (and of the first and last frame),
  // written as <out without .png>-NN.png; 0 writes the last frame only, to `out`.
  int series = 0;
  std::string error;  // empty when the line was accepted
  bool usage = false;  // the error is a missing or unknown option: show the usage too
};

// Reads argv[1..argc-1]. Sizes are WxH with both sides in 16..8192; languages zh, en, ja;
// frames a whole number in 0..MAX_FRAMES; series a whole number in 1..MAX_FRAMES.
SnapArgs parse_snap_args(int argc, const char* const* argv);

}  // namespace qv
