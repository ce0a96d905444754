// The intro film and the logo splash.
#pragma once

namespace qv {

// What the intro film asks of the root: to show it.
class PrologueHost {
 public:
  virtual ~PrologueHost() = default;
  // Enters the film's screen state.
  virtual void show_intro() = 0;
};

class Prologue {
 public:
  // Starts the film (or only the short logo); `web` waits for a first tap before any sound.
  void start(PrologueHost& h, bool quick, bool web);
  bool is_short() const { return short_; }
  // Whether the player has sat through the whole film. The stand-in ends on its first
  // frame, so it never counts: a save made now must still show the film once it exists.
  bool watched() const { return false; }
  // Returns true once the film is over.
  bool tick(PrologueHost& h, double dt) { return true; }
  void pose(double dt) {}

 private:
  bool short_ = false;
};

}  // namespace qv
