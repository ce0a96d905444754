// The rescue opening.
#pragma once
#include "story/story_host.h"

namespace qv {

class Distress {
 public:
  bool tick(StoryHost& h, double dt) { return true; }
  void open(StoryHost& h) {}
};

}  // namespace qv
