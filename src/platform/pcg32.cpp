/*
 * Advances a 64-bit state and scrambles its previous value into 32 bits; the other draws all go
 * through next_u32(), so one extra call shifts every later number.
 */
#include "platform/pcg32.h"

namespace qv {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
}

void Pcg32::reseed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The increment must be odd for the full period.
  inc_ = (stream << 1u) | 1u;
  next_u32();
  state_ += seed;
  next_u32();
}

uint32_t Pcg32::next_u32() {
  uint64_t old = state_;
  state_ = old * MULTIPLIER + inc_;
  uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int64_t Pcg32::range(int64_t lo, int64_t hi) {
  if (hi < lo) return lo;
  // Unsigned arithmetic: the span of two int64 values can exceed int64.
  uint64_t span = uint64_t(hi) - uint64_t(lo) + 1u;
  if (span == 0 || span > 0xFFFFFFFFull) return int64_t(uint64_t(lo) + next_u32());
  uint32_t bound = uint32_t(span);
  // This is 2^32 mod bound: for 10 it is 6, so raw 0 to 5 are redrawn.
  uint32_t threshold = uint32_t(-bound) % bound;
  for (;;) {
    uint32_t r = next_u32();
    if (r >= threshold) return int64_t(uint64_t(lo) + r % bound);
  }
}

double Pcg32::unit() { return double(next_u32()) / 4294967295.0; }

double Pcg32::real(double lo, double hi) { return lo + (hi - lo) * unit(); }

}  // namespace qv
