// The ink-caster hazard. Its casts are not scheduled yet: the hazard stays
// disabled, never busy, and the model's calls into it change nothing.
#pragma once

namespace qv {

class Trial;

class Ink {
 public:
  bool enabled = false;

  void setup(Trial& model) { enabled = false; }
  void tick(Trial& model, double dt) {}
  bool busy() const { return false; }
  bool threatened(double x) const { return false; }
  void stop(Trial& model, bool burst) {}
};

}  // namespace qv
