// The intro film and the logo splash.
#pragma once

namespace qv {

class Quorvane;

class Prologue {
 public:
  // Returns true once the film is over.
  bool tick(Quorvane& h, double dt) { return true; }
  void pose(double dt) {}
};

}  // namespace qv
