// The options screen.
#pragma once
#include "platform/math2d.h"

namespace qv {

class Quorvane;

class ReleaseMenu {
 public:
  void tap(Quorvane& h, Vec2 p) {}
};

}  // namespace qv
