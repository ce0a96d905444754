// The intro film and the logo splash.
#pragma once

namespace qv {

class Quorvane;

class Prologue {
 public:
  // Starts the film (or only the short logo); `web` waits for a first tap before any sound.
  void start(Quorvane& h, bool quick, bool web);
  bool is_short() const { return short_; }
  // Returns true once the film is over.
  bool tick(Quorvane& h, double dt) { return true; }
  void pose(double dt) {}

 private:
  bool short_ = false;
};

}  // namespace qv
