// Gold and alloy drops of a campaign night.
#pragma once

namespace qv {

class Quorvane;

class Salvage {
 public:
  void open(Quorvane& h) {}
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
