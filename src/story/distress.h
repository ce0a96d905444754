// The rescue opening.
#pragma once

namespace qv {

class Quorvane;

class Distress {
 public:
  bool tick(Quorvane& h, double dt) { return true; }
  void open(Quorvane& h) {}
};

}  // namespace qv
