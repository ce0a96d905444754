/*
 * Runs a scripted scene from a single clock: tick fires the cues that are due, then derives the
 * heroine's place, size and mood from the same time, so sound and picture stay in step. Call open
 * before the first tick; it rewinds the clock and creates the heroine if there is none yet.
 */
#include "story/distress.h"

#include <algorithm>
#include <cmath>

#include "view/lunar_spark.h"

namespace qv {

namespace {

double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }

}  // namespace

// Times must not decrease, because CueClock stops at the first entry not yet due, and a misplaced
// late one would hold back those behind it.
const std::array<Cue, 19> Distress::CUES = {
    sound(0.13, "glimmer", -8, 1.2),       sound(1.65, "metal_click", -5, 0.79),
    sound(2.12, "slam24", -3, 0.78),       sound(2.27, "gasp", -4, 1.08),
    sound(2.56, "alert", -8, 1.08),        sound(3.05, "dispatch", -7, 1.25),
    sound(3.34, "squeak", -4, 0.87),       sound(3.63, "metal_click", -5, 1.33),
    sound(4.24, "glimmer", -8, 1.24),      sound(4.86, "squeak", -5, 1.27),
    sound(5.24, "metal_click", -5, 1.05),  sound(5.83, "land", -4, 0.76),
    sound(6.31, "attack_beacon", -7, 0.83), sound(6.64, "bonk25", -1, 0.81),
    sound(6.69, "nova24", -6, 1.07),       sound(7.26, "squeak", -4, 0.79),
    sound(7.54, "board_ready", -7, 1.1),   sound(8.19, "metal_click", -6, 1.38),
    sound(8.47, "repair", -7, 1.12),
};

void Distress::open(SceneHost& h) {
  clock.reset();
  if (!hero) {
    hero = std::make_shared<LunarSpark>();
    hero->z = 1;  // above the overlay's own drawing
    h.overlay_child(hero);
    hero->setup();
  }
  hero->visible = false;
}

bool Distress::tick(SceneHost& h, double dt) {
  clock.advance(dt, CUES, h);
  pose(dt);
  return clock.t >= END;
}

void Distress::pose(double dt) {
  if (!hero) return;
  double t = clock.t;
  hero->visible = t >= RUN && t < END;
  if (!hero->visible) return;
  double rush = ramp(5.23, 5.96, t);
  // The blow's progress is 0 until about 6.05, 0.5 exactly at HIT and 1 from about 7.23.
  double slam = std::clamp(0.5 + 0.85 * (t - HIT), 0.0, 1.0);
  double zoom = ramp(7.12, 8.63, t);
  double anger = ramp(5.94, 6.28, t) * (1 - ramp(8.22, 8.85, t));
  hero->position = Vec2{float(-159 + 318 * rush + 12 * zoom), float(676 - 83 * std::sin(M_PI * rush))} + shake(t);
  float s = float(0.297 + 0.049 * zoom);
  hero->scale = {s, s};
  hero->self_modulate = Style::WHITE;
  hero->impact17 = -1;
  hero->pose(float(dt), float(260 * (1 - rush)), 1, 0.14f, float(anger), float(slam), 0);
}

void Distress::overlay_drawn(Screen s) {
  // Only tick runs pose, so leaving the scene early would otherwise keep her visible.
  if (hero && s != Screen::DISTRESS) hero->visible = false;
}

Vec2 Distress::shake(double t) {
  // Each jolt starts at the full 12 and fades out, by 2.62 for the first and 7.16 for the second.
  // HIT is tested first because such times are also past CAUGHT.
  double strength = t >= HIT ? 1 - ramp(6.64, 7.16, t) : t >= CAUGHT ? 1 - ramp(2.12, 2.62, t) : 0;
  return Vec2{float(std::sin(96 * t)), float(std::cos(113 * t))} * float(12 * strength);
}

int Distress::stage_at(double t) {
  int k = 0;
  for (int i = 0; i < int(STAGES.size()); ++i)
    if (t >= STAGES[size_t(i)]) k = i;
  return k;
}

}  // namespace qv
