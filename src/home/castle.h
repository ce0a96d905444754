// The home castle screen.
#pragma once
#include <string>

#include "platform/math2d.h"

namespace qv {

class Quorvane;

class Castle {
 public:
  void tick(Quorvane& h, double dt) {}
  void open(Quorvane& h) {}
  void tap(Quorvane& h, Vec2 p, int finger) {}
  // Shows a line on the info strip for `secs` seconds.
  void msg(const std::string& text, double secs = 3.0) {}
};

}  // namespace qv
