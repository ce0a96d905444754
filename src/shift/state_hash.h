// FNV-1a over the exact bytes of the model's state and pending events: the
// fingerprint the golden night, the replay tests and the trace verifier
// compare. Every field that steers a later step is in it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shift/trial.h"

namespace qv {

class StateHash {
 public:
  void add(const Trial& m);
  uint64_t value() const { return h_; }

 private:
  void bytes(const void* p, size_t n);
  void f64(double v) { bytes(&v, sizeof v); }
  void f32(float v) { bytes(&v, sizeof v); }
  void i64(int64_t v) { bytes(&v, sizeof v); }
  void str(std::string_view s);
  void pt(Vec2f p) {
    f32(p.x);
    f32(p.y);
  }
  uint64_t h_ = 1469598103934665603ull;
};

// The hash of one state, as 16 lower-case hex digits.
std::string state_hex(const Trial& m);

}  // namespace qv
