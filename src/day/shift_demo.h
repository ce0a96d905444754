// The path preview on the work table: a looping 2.05 s throw of the finished
// hammer path at three monsters. It keeps nothing: every frame is a function of
// the clock, the path and tonight's boss.
#pragma once
#include <string>

#include "platform/math2d.h"

namespace qv {

class Hud;

class ShiftDemo {
 public:
  static constexpr double LOOP = 2.05;

  // The loop's curves at clock `time`.
  struct Beat {
    double u = 0, throw_s = 0, hit = 0, pull = 0, swell = 0, flame = 0;
  };
  static Beat beat(double time);

  void draw(Hud& h, const std::string& id, Color col, double time) const;
  static void shock(Hud& h, Vec2 p, double t, double w, Color ink);
  static void spark(Hud& h, Vec2 p, Vec2 q, double t, Color col);
};

}  // namespace qv
