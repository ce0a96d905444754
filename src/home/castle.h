// The home castle screen.
#pragma once
#include <string>

#include "home/home_host.h"
#include "platform/math2d.h"

namespace qv {

class Castle {
 public:
  void tick(HomeHost& h, double dt) {}
  void open(HomeHost& h) {}
  void tap(HomeHost& h, Vec2 p, int finger) {}
  // Shows a line on the info strip for `secs` seconds.
  void msg(const std::string& text, double secs = 3.0) {}
};

}  // namespace qv
