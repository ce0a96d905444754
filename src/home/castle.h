// The home castle screen.
#pragma once

namespace qv {

class Quorvane;

class Castle {
 public:
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
