// The rescue opening: the castle's lights die as a monster drops onto it and
// carries the gold crew member off in the rescue pod; coins and alloy scatter;
// the heroine rushes in, knocks a monster flying and calls after the captive;
// the night's goal is announced. It draws everything on the overlay and poses a
// heroine of its own there.
#pragma once
#include <array>
#include <memory>

#include "kit/screen.h"
#include "story/cue_table.h"
#include "story/scene_host.h"

namespace qv {

class LunarSpark;

class Distress {
 public:
  static constexpr double END = 9.85;
  static constexpr double CAUGHT = 2.12;  // the monster strikes, the lights die
  static constexpr double RUN = 5.23;     // the heroine enters
  static constexpr double HIT = 6.64;     // her blow lands
  // Where each of the five caption stages begins.
  static constexpr std::array<double, 5> STAGES = {0, CAUGHT, 2.98, RUN, 7.46};
  static const std::array<Cue, 19> CUES;

  CueClock clock;
  // The scene's own heroine on the overlay, made on first use.
  std::shared_ptr<LunarSpark> hero;

  double t() const { return clock.t; }
  void open(SceneHost& h);
  // One frame: cues, the heroine's pose; true once the scene is over.
  bool tick(SceneHost& h, double dt);
  // The whole scene on the overlay.
  void draw(SceneHost& h, Deck& ui) const;
  // The overlay drew a frame in state s: the heroine shows only in the scene's own state.
  void overlay_drawn(Screen s);

  // The camera shake's offset at time t (none before the strike).
  static Vec2 shake(double t);
  // The caption stage (0..4) at time t.
  static int stage_at(double t);

 private:
  void pose(double dt);
};

}  // namespace qv
