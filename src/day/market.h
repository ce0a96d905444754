// The market counter game.
#pragma once

namespace qv {

class Quorvane;

class Market {
 public:
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
