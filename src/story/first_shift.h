// The scene before the first shift.
#pragma once

namespace qv {

class Quorvane;

class FirstShift {
 public:
  bool tick(Quorvane& h, double dt) { return true; }
  void pose(Quorvane& h, double dt) {}
  void start(Quorvane& h) {}
  void end_pose(Quorvane& h) {}
};

}  // namespace qv
