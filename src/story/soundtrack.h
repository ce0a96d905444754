// State-driven music and impact sounds.
#pragma once
#include "platform/node.h"
#include "story/story_host.h"

namespace qv {

class Soundtrack : public Node {
 public:
  void tick(StoryHost& h, double dt) {}
  // The throw moment of a hammer.
  void throw_fx(StoryHost& h) {}
};

}  // namespace qv
