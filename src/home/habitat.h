// The crew base with the support pick.
#pragma once

namespace qv {

class Quorvane;

class Habitat {
 public:
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
