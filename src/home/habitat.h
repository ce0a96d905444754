// The crew base with the support pick.
#pragma once
#include "platform/math2d.h"

namespace qv {

class Quorvane;

class Habitat {
 public:
  void tick(Quorvane& h, double dt) {}
  void open(Quorvane& h) {}
  void tap(Quorvane& h, Vec2 p, int finger) {}
};

}  // namespace qv
