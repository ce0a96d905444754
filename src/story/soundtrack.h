// State-driven music and impact sounds.
#pragma once
#include "platform/node.h"

namespace qv {

class Quorvane;

class Soundtrack : public Node {
 public:
  void tick(Quorvane& h, double dt) {}
  // The throw moment of a hammer.
  void throw_fx(Quorvane& h) {}
};

}  // namespace qv
