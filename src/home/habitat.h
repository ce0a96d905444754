// The crew base with the support pick.
#pragma once
#include "home/home_host.h"
#include "platform/math2d.h"

namespace qv {

class Habitat {
 public:
  void tick(HomeHost& h, double dt) {}
  void open(HomeHost& h) {}
  void tap(HomeHost& h, Vec2 p, int finger) {}
};

}  // namespace qv
