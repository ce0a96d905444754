// Night mods and special nights (alias ShiftMods), attached to a campaign
// model as `extra` before its set-up. Cards and special nights are not dealt
// yet: every factor is neutral and the step hooks change nothing.
#pragma once
#include <cstdint>
#include <string>

#include "shift/field.h"

namespace qv {

class Trial;

class Overtime {
 public:
  double scale = 1.0;
  double bonus = 1.0;
  double late_rate = 1.0;
  int64_t gold_multiple = 1;
  int64_t extra_foes = 0;
  int64_t active_children = 0;

  // Values of a giant night's rows while its window runs.
  struct Giant {
    int64_t count = 0;
    int64_t pack = 0;
    double hp = 1.0;
    double size = 1.0;
    double speed = 1.0;
  };

  void on_step(Trial& model, double dt) {}
  double tempo(const Trial& model) const { return late_rate; }
  void impact(Trial& model, Hammer& hammer, Walker& walker) {}
  void injury(Trial& model) {}
  void child_caught() { --active_children; }

  // Asked by the root after a step when no core pick is due; true opens the card board.
  bool ready(Trial& model) { return false; }
  // A one-time message for the shift display, in the text language ("zh", "en" or "ja").
  bool has_message() const { return false; }
  std::string take_message(const std::string& lang) { return {}; }

  bool giant() const { return false; }
  Giant giant_night() const { return {}; }
  bool floating() const { return false; }
  double float_speed(double t) const { return 1.0; }
  double float_arc() const { return 0.0; }
};

using ShiftMods = Overtime;

}  // namespace qv
