// The options screen.
#pragma once
#include "options/options_host.h"
#include "platform/math2d.h"

namespace qv {

class ReleaseMenu {
 public:
  void tap(OptionsHost& h, Vec2 p) {}
};

}  // namespace qv
