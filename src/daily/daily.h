// The daily challenge controller: its screens, board client and trace recorder.
#pragma once
#include <cmath>

#include "platform/math2d.h"

namespace qv {

// What the daily's screens and run ask of the root. Its hooks are stand-ins
// yet and ask nothing; the board client, the logbook and the run grow this as
// they are built.
class DailyHost {
 public:
  virtual ~DailyHost() = default;
};

class Daily {
 public:
  // Reads its configuration and save keys at start-up.
  void init(DailyHost& h) {}
  // True while a daily run is being played.
  bool active = false;
  // Set when a task resolves and lowered every step; `success` tells how it resolved.
  double flash = 0;
  bool success = false;
  // Records this step's input into the run's trace.
  void capture(DailyHost& h) {}
  // Steps the model by dt under the day's task rules.
  void step(DailyHost& h, double dt) {}

  // The map's entry button and the archive's stamp strip.
  static constexpr Rect ENTER{184, 165, 171, 52};
  static constexpr Rect BOOK{24, 618, 492, 177};
  // Open to the player (its unlock station is cleared); a board request in flight; the
  // current run counts on the board; the logbook page shown.
  bool unlocked = false, busy = false, rated = false;
  int page = 0;
  void open(DailyHost& h) {}
  void back(DailyHost& h) {}
  void press(DailyHost& h, Vec2 p) {}
  void start(DailyHost& h, bool ranked) {}
  void leave(DailyHost& h) {}
  // Where the flying gift is at the root's clock t.
  static Vec2 gift_at(double t) { return {float(269 + 201 * std::sin(0.47 * t)), float(171 + 32 * std::sin(1.7 * t))}; }
};

}  // namespace qv
