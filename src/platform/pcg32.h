// PCG32 (XSH RR, 64-bit state): the one seedable generator of the night's
// simulation, the stage planner and the perk roll. The player's build and the
// board's verifier must draw the same numbers, so every derived draw below is
// part of the save-the-bits contract and is frozen by a test of known outputs.
//
//   next_u32()      the generator's raw output, an unsigned 32-bit number.
//   range(lo, hi)   a whole number in [lo, hi] (inclusive): span = hi - lo + 1;
//                   raw draws below (2^32 - span) mod span are rejected and
//                   drawn again, then lo + raw mod span. hi < lo gives lo
//                   without drawing; a span of 2^32 or more takes one raw draw
//                   as lo + raw.
//   unit()          a real in [0, 1] (both ends inclusive): raw / (2^32 - 1),
//                   one raw draw, in 64-bit arithmetic.
//   real(lo, hi)    lo + (hi - lo) * unit(), one raw draw.
#pragma once
#include "platform/determinism.h"
#include <cstdint>

namespace qv {

class Pcg32 {
 public:
  static constexpr uint64_t DEFAULT_STREAM = 54;

  explicit Pcg32(uint64_t seed = 0, uint64_t stream = DEFAULT_STREAM) { reseed(seed, stream); }

  void reseed(uint64_t seed, uint64_t stream = DEFAULT_STREAM);
  uint32_t next_u32();
  int64_t range(int64_t lo, int64_t hi);
  double unit();
  double real(double lo, double hi);
  // The internal state, for fingerprints of a run: equal positions draw equal numbers.
  uint64_t position() const { return state_; }

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

}  // namespace qv
