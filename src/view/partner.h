// The partner rig: the second runner.
#pragma once
#include "platform/node.h"

namespace qv {

class Quorvane;

class Partner : public Node {
 public:
  void setup(Quorvane& h) {}
};

}  // namespace qv
