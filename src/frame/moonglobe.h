// The 3D level-select globe.
#pragma once
#include "platform/json_util.h"
#include "platform/node.h"

namespace qv {

class MoonGlobe : public Node {
 public:
  void configure(const json& route, int station) { route_ = route; station_ = station; }
  void advance(double dt) {}
  // Turns to a station; `at_once` skips the easing.
  void focus_on(int station, bool at_once) { station_ = station; }
  int station() const { return station_; }

 private:
  json route_;
  int station_ = 0;
};
using Chart = MoonGlobe;

}  // namespace qv
