// The scene before the first shift: the sealed rescue pod crashes down, the
// heroine throws her still tiny hammer at its padlock, it bounces back onto her
// head, and she flies into a rage while the hammer grows giant.
#pragma once
#include <array>

#include "platform/math2d.h"
#include "story/cue_table.h"
#include "story/scene_host.h"

namespace qv {

class FirstShift {
 public:
  static constexpr double END = 9.6;
  static constexpr double BONK = 5.27;  // the hammer strikes the lock
  // The heroine leaps in here, and the wipe marks the scene's two cuts.
  static constexpr double ENTER = 2.65, FLASH = 6.9;
  static const std::array<Cue, 20> CUES;

  CueClock clock;
  Vec2 hit_origin{410, 549};  // the padlock's point of impact
  Vec2 release{256, 556};     // where the hammer leaves her hand; follows the pose
  Vec2 target;                // above her head, where the rebound lands; follows the pose

  double t() const { return clock.t; }
  void start(SceneHost& h);
  // One frame; true once the scene is over.
  bool tick(SceneHost& h, double dt);
  // Poses the root's hero rig.
  void pose(SceneHost& h, double dt);
  // Hides the rig and gives it back as the rest of the game expects it.
  void end_pose(SceneHost& h);
  // The picture on the root canvas, and the overlay's flying hammer, texts and bars.
  void draw(SceneHost& h, Deck& c) const;
  void hud(SceneHost& h, Deck& ui) const;

  // The voice line whose subtitle shows at time t, or "".
  static const char* subtitle_at(double t);
  // The first station's title in the text language.
  static std::string station_title();
};

}  // namespace qv
