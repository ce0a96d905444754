// The night cameo: market guests who come back during a shift.
#pragma once

namespace qv {

class Quorvane;

class Cameo {
 public:
  void start(Quorvane& h) {}
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
