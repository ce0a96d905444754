// The partner rig: the second runner.
#pragma once
#include "platform/node.h"

namespace qv {

// What the partner rig asks of the root; a stand-in yet, it asks nothing.
class PartnerHost {
 public:
  virtual ~PartnerHost() = default;
};

class Partner : public Node {
 public:
  void setup(PartnerHost& h) {}
};

}  // namespace qv
