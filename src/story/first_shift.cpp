/*
 * Runs the timing and the heroine's acting for one scene. start rewinds the clock, tick advances
 * it and passes it the cue table, and pose turns the clock's time into the rig's place, size and
 * hammer. pose also records release and target, the two points between which the overlay flies the
 * thrown hammer, so it must run after tick and before the overlay is drawn. end_pose hands the rig
 * back when the scene ends or is left early.
 */
#include "story/first_shift.h"

#include <algorithm>
#include <cmath>

#include "kit/locale_pack.h"
#include "view/lunar_spark.h"

namespace qv {

namespace {

double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }
Vec2 mix(Vec2 a, Vec2 b, double w) { return a + (b - a) * float(w); }

}  // namespace

// Kept in ascending time and all before END. The voice ids recur in subtitle_at, whose windows
// open up to 0.1 seconds before the voice, so a moved voice cue needs its window moved too.
const std::array<Cue, 20> FirstShift::CUES = {
    sound(0.04, "dispatch", -8, 1.57),     sound(0.53, "land", -5, 0.94),
    sound(0.65, "metal_click", -8, 0.74),  voice(0.88, "stage1_lock"),
    sound(1.57, "squeak", -16, 1.5),       sound(2.38, "metal_click", -10, 0.94),
    sound(2.69, "board_ready", -10, 1.36), voice(3.06, "stage1_sure"),
    sound(3.56, "glimmer", -15, 1.33),     sound(4.6, "attack_beacon", -11, 0.86),
    sound(5.23, "metal_click", -4, 1.55),  sound(5.36, "squeak", -5, 1.18),
    sound(5.94, "bonk25", -7, 1.18),       sound(6.18, "gasp", -11, 1.21),
    sound(6.76, "alert", -11, 1.3),        sound(6.95, "slam24", -7, 1.16),
    voice(7.15, "stage1_big"),             sound(7.93, "nova24", -14, 0.92),
    sound(8.63, "repair", -9, 1.24),       sound(9.19, "glimmer", -10, 1.26),
};

void FirstShift::start(SceneHost& h) {
  clock.reset();
  // Puts back the starting points, so a replay does not use those of the last run before pose
  // reaches ENTER.
  release = {256, 556};
  target = {};
  h.hero().self_modulate = Style::WHITE;
}

bool FirstShift::tick(SceneHost& h, double dt) {
  clock.advance(dt, CUES, h);
  return clock.t >= END;
}

void FirstShift::pose(SceneHost& h, double dt) {
  LunarSpark& r = h.hero();
  double t = clock.t;
  if (t < ENTER) {
    r.visible = false;
    return;
  }
  r.visible = true;
  double enter = ramp(0, 0.49, t - ENTER);
  double wide = ramp(4.26, 4.71, t);
  double oops = ramp(5.98, 6.09, t);
  double fury = ramp(6.81, 7.05, t);
  // Half a sine over a ramp is 0 before and after its span, so the knock and the later jump leave
  // no offset behind.
  double bump = std::sin(M_PI * ramp(5.93, 6.4, t));
  double jump = std::sin(M_PI * ramp(7.04, 7.96, t));
  // The swing restarts twice: from 0 at 4.74, and again after the cut, where it waits at 0 until
  // 7.2. The hammer leaves her hand at 5.11, about 0.35 into the first swing.
  double attack = t < 4.74   ? 1.0
                  : t < 6.91 ? std::clamp((t - 4.74) / 1.06, 0.0, 1.0)
                             : std::clamp((t - 7.2) / 1.16, 0.0, 1.0);
  Vec2 at{float(229 - 350 * (1 - enter)), float(815 - 137 * std::sin(M_PI * enter))};
  at = mix(at, {158, 742}, wide);
  at += Vec2{-20, -59} * float(bump);
  // Applied last because it replaces the earlier steps: at full fury the place is exactly 170
  // across and 803 less the jump.
  at = mix(at, {170, float(803 - 97 * jump)}, fury);
  float s = float(0.535 + (0.34 - 0.535) * wide + 0.034 * bump + 0.108 * fury);
  r.position = at;
  r.scale = {s, s};
  r.rotation = float(-0.11 * bump + 0.055 * std::sin(48 * t) * jump);
  r.self_modulate = Style::WHITE;
  r.impact17 = -1;
  r.pose(float(std::min(dt, 0.042)), float(250 * (1 - enter)), 1, float(oops), float(fury), float(attack),
         float(0.65 * jump));
  // The hammer is in flight (drawn on the overlay) between the throw and the growth.
  bool in_hand = t < 5.11 || t >= 7.08;
  if (r.hammer) r.hammer->visible = in_hand;
  if (r.bell) r.bell->visible = in_hand;
  // The pose sets the mallet's sizes afresh every frame, so these factors never pile up.
  if (t < 5.11) {
    if (r.hammer) r.hammer->scale = r.hammer->scale * 0.65f;
    if (r.bell) {
      r.bell->position = r.bell->position * 0.6f;
      r.bell->scale = r.bell->scale * 0.24f;
    }
    // Stops updating at 5.11, which freezes the throw's starting point while her arm moves on.
    release = r.place(r.grip_point) + Vec2{48, 0};
  } else if (t >= 7.08) {
    // The mallet reappears at 7.08 still at 0.24, its size before the throw, and reaches 1.16 at
    // 7.41.
    float grow = float(0.24 + (1.16 - 0.24) * ramp(7.1, 7.41, t));
    if (r.bell) {
      r.bell->scale = r.bell->scale * grow;
      r.bell->position = r.bell->position * 0.84f;
    }
    if (r.hammer) r.hammer->scale.y *= 0.86f;
  }
  r.queue_redraw();
  // Read after the pose and transform are set, so it follows her head in this frame.
  target = r.place(r.head_at) - Vec2{0, 58};
}

void FirstShift::end_pose(SceneHost& h) {
  LunarSpark& r = h.hero();
  r.visible = false;
  // Leaving between 5.11 and 7.08 would otherwise keep the mallet hidden.
  if (r.hammer) r.hammer->visible = true;
  if (r.bell) r.bell->visible = true;
  r.rotation = 0;
  r.self_modulate = Style::WHITE;
  r.queue_redraw();
}

// Windows include their start and exclude their end. The result is never null, so callers test for
// an empty string.
const char* FirstShift::subtitle_at(double t) {
  if (t >= 0.78 && t < 2.83) return "stage1_lock";
  if (t >= 3.0 && t < 4.74) return "stage1_sure";
  if (t >= 7.05 && t < 9.55) return "stage1_big";
  return "";
}

std::string FirstShift::station_title() {
  // The first chapter's name, as the map and the rescue archive write it.
  const std::string& l = Lang::lang();
  return l == "en" ? "Moon Port Night Shift" : l == "ja" ? "月港の夜勤" : "月港夜班";
}

}  // namespace qv
