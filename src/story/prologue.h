// The intro film and the logo splash.
//
// An 18-second film on the first start (on the web behind a first tap) and on
// request from the title, and a 2-second logo splash on every later start. It
// runs its cue table against its own clock, poses the root's hero rig in its
// launch shot and turns the moon globe in its last seconds.
#pragma once
#include <array>

#include "platform/math2d.h"
#include "story/cue_table.h"
#include "story/scene_host.h"

namespace qv {

class LunarSpark;

// What the intro film asks of the root besides the scenes' common needs.
class PrologueHost : public SceneHost {
 public:
  // Enters the film's screen state: silence, the state "intro", both rigs hidden, no drag finger.
  virtual void show_intro() = 0;
  // Starts the film's music at once.
  virtual void film_music() = 0;
  // The first station's [longitude, latitude] on the globe, radians.
  virtual Vec2 first_station_angles() const = 0;
  // Turns the globe to face (longitude, latitude) and renders it again.
  virtual void aim_globe(Vec2 focus) = 0;
  // The globe's rendered picture.
  virtual TextureRef globe_picture() = 0;
};

class Prologue {
 public:
  static constexpr double END = 18.0;
  static constexpr double SPLASH = 2.0;
  // Wipe times between the film's shots.
  static constexpr std::array<double, 7> CUTS = {2.1, 6.0, 7.32, 10.09, 11.94, 13.78, 15.21};
  static constexpr const char* MASCOT = "kessa";
  static constexpr const char* WINDOW = "ws_moon_station";
  static constexpr const char* HQ_SHEET = "cg_hq";
  static constexpr const char* SPARK_SHEET = "cg_spark";
  static const std::array<Cue, 26> AUDIO;

  // The film's clock and next cue.
  CueClock clock;
  // The 2-second logo splash only.
  bool is_short_ = false;
  // Waiting for a first tap (web): no clock, no music.
  bool waiting = false;
  // The root's hero rig, posed in the launch shot.
  LunarSpark* rig = nullptr;

  double t() const { return clock.t; }
  bool is_short() const { return is_short_; }
  // Starts the film (or only the logo); `web_tap` waits for a first tap before any sound.
  void start(PrologueHost& h, bool only_logo, bool web_tap = false);
  // The first tap of a waiting film; false when the film was not waiting.
  bool release_gate();
  // One frame; true once the film (or splash) is over.
  bool tick(PrologueHost& h, double dt);
  // Whether the whole film has been shown, up to its end: only then does it count as seen.
  bool watched() const { return watched_; }
  // Poses the hero rig for the launch shot and hides it otherwise.
  void pose(double dt);
  // The film's picture on the root canvas.
  void draw(PrologueHost& h, Deck& c) const;
  // Subtitles and the progress bar on the overlay.
  void controls(SceneHost& h, Deck& ui) const;

  // Which voice line's subtitle shows at time t ("" for none), and whether the
  // film's own unvoiced caption shows instead.
  static const char* subtitle_at(double t);
  static bool own_caption_at(double t);

  // Shared drawing, also used by the first-station scene.
  // The region `region` of `src` scaled to width w (height in proportion), centred on `center`.
  static void scene(Deck& c, const TextureRef& src, Rect region, Vec2 center, float w, Color modulate = Style::WHITE);
  // 28 thin rays of light leaving p.
  static void rays(Deck& c, Vec2 p, Color col, float rad, float spin);
  // The visible frame filled with `color` and 96 twinkling mint stars falling by `drift`.
  static void starfield(Deck& c, Color color, double time, float drift = 1);
  // A picture of the shared texture table, loaded from art/ on first use.
  static TextureRef art(Deck& c, const std::string& key);

 private:
  bool watched_ = false;
};

}  // namespace qv
