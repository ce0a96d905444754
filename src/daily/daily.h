// The daily challenge controller: its screens, board client and trace recorder.
#pragma once

namespace qv {

class Quorvane;

class Daily {
 public:
  // Reads its configuration and save keys at start-up.
  void init(Quorvane& h) {}
  // True while a daily run is being played.
  bool active = false;
  // Set when a task resolves and lowered every step; `success` tells how it resolved.
  double flash = 0;
  bool success = false;
  // Records this step's input into the run's trace.
  void capture(Quorvane& h) {}
  // Steps the model by dt under the day's task rules.
  void step(Quorvane& h, double dt) {}
};

}  // namespace qv
