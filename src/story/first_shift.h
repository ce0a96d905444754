// The scene before the first shift.
#pragma once
#include "story/story_host.h"

namespace qv {

class FirstShift {
 public:
  bool tick(StoryHost& h, double dt) { return true; }
  void pose(StoryHost& h, double dt) {}
  void start(StoryHost& h) {}
  void end_pose(StoryHost& h) {}
};

}  // namespace qv
