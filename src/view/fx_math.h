// Small geometry helpers the effect painters share.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/math2d.h"

namespace qv::fx {

inline Vec2 vec(Vec2f p) { return {p.x, p.y}; }
inline bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline Vec2 unit(float a) { return {std::cos(a), std::sin(a)}; }
// The perpendicular of (x, y) is (y, -x).
inline Vec2 perp(Vec2 v) { return {v.y, -v.x}; }
inline float dist(Vec2 a, Vec2 b) { return (a - b).length(); }
// x positive-modulo y; 0 for anything not finite.
inline double pmod(double x, double y) {
  if (!std::isfinite(x) || !(y > 0)) return 0;
  double r = std::fmod(x, y);
  if (r < 0) r += y;
  return r >= y ? 0 : r;
}

}  // namespace qv::fx
