/*
 * Runs the film's time line without drawing it. start resets the clock and takes the root's rig;
 * tick advances the clock, swings the globe, fires the cues and reports the end; pose works out
 * the rig's stance from that same clock. In a web start tick leaves the clock alone until
 * release_gate, which starts no music itself, returns true.
 */
#include "story/prologue.h"

#include <algorithm>
#include <cmath>

#include "view/lunar_spark.h"

namespace qv {

namespace {

double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }

// When the launch shot begins and the orbit shot takes over.
constexpr double LAUNCH = 13.78, ORBIT = 15.21;

}  // namespace

// Times are film seconds in rising order. Each voice cue falls inside its window in subtitle_at,
// so move the two together: cg_help at 8.0 lies within 7.78 to 10.04.
const std::array<Cue, 26> Prologue::AUDIO = {
    sound(0.12, "glimmer", -10, 1.15),     sound(0.61, "metal_click", -14, 0.92),
    sound(1.69, "dispatch", -14, 1.52),    sound(2.22, "repair", -12, 1.34),
    voice(2.45, "cg_feast"),               sound(3.89, "star_3", -13, 1.35),
    sound(4.58, "squeak", -10, 0.81),      sound(5.46, "attack_beacon", -10, 0.76),
    sound(5.96, "slam24", -6, 0.7),        sound(6.14, "gasp", -9, 1.14),
    sound(6.63, "alert", -13, 1.18),       sound(7.33, "nova24", -7, 1.3),
    sound(7.79, "metal_click", -12, 1.24), voice(8.0, "cg_help"),
    sound(9.85, "dispatch", -10, 0.78),    voice(10.23, "cg_call"),
    sound(11.89, "tap", -13, 0.81),        sound(12.38, "board_ready", -8, 1.49),
    sound(12.57, "squeak", -8, 1.28),      voice(12.68, "cg_launch"),
    sound(13.83, "land", -10, 1.4),        sound(14.57, "bonk25", -4, 0.81),
    sound(14.71, "nova24", -8, 1.2),       sound(15.25, "ion24", -8, 0.7),
    sound(16.18, "perfect", -10, 0.83),    sound(17.08, "glimmer", -14, 1.03),
};

float caption_size(float width_at_base, float base, float room, float lo, float hi) {
  // Written as a negated test so that NaN is caught along with zero and negative widths.
  if (!(width_at_base > 0) || !std::isfinite(width_at_base)) return hi;
  return std::clamp(std::floor(base * room / width_at_base), lo, hi);
}

float natural_width(const Deck& c, const std::string& s, float fs) {
  Style::TextFit fit = c.fit_text(s, 270, 480, fs, 0);
  return fit.font ? fit.font->string_width(fit.value, fs) : 0;
}

void Prologue::start(PrologueHost& h, bool only_logo, bool web_tap) {
  clock.reset();
  is_short_ = only_logo;
  waiting = web_tap;
  watched_ = false;
  h.show_intro();
  rig = &h.hero();
  if (!waiting) h.film_music();
}

bool Prologue::release_gate() {
  if (!waiting) return false;
  waiting = false;
  return true;
}

bool Prologue::tick(PrologueHost& h, double dt) {
  if (waiting) return false;
  if (dt > 0) clock.t += dt;
  if (!is_short_ && clock.t >= 15.02) {
    // The fly-in swings the globe round to the first station as the film closes.
    double travel = 1 - ramp(15.0, 18.4, clock.t);
    Vec2 home = h.first_station_angles();
    h.aim_globe({float(home.x + 1.52 * travel - 0.11), float(home.y - 0.24 * travel - 0.03)});
  }
  clock.fire(AUDIO, h);
  double end = is_short_ ? SPLASH : END;
  if (clock.t < end) return false;
  // Set only at the natural end; the splash never counts as a viewing.
  if (!is_short_) watched_ = true;
  return true;
}

void Prologue::pose(double dt) {
  if (!rig) return;
  double u = clock.t - LAUNCH;
  bool shown = !is_short_ && !waiting && clock.t >= LAUNCH && clock.t < ORBIT;
  rig->visible = shown;
  if (!shown) return;
  double run = ramp(0, 1.15, u);
  // Half a sine turn, so the hop rises and lands back at zero by 0.88 s.
  double hop = std::sin(M_PI * ramp(0.2, 0.88, u));
  double rise = ramp(0.97, 1.43, u);
  double shrink = ramp(1.02, 1.44, u);
  // Runs in from x -80, left of the canvas, to 306; rise then lifts it 740 with the departing pod.
  rig->position = {float(-80 + 386 * run), float(792 - 180 * hop - 740 * rise)};
  float s = float((0.43 + 0.21 * hop) * (1 - 0.8 * shrink));
  rig->scale = {s, s};
  rig->rotation = 0;
  rig->self_modulate = Style::WHITE;
  rig->impact17 = -1;
  if (rig->hammer) rig->hammer->visible = true;
  if (rig->bell) rig->bell->visible = true;
  double swing = std::clamp((u - 0.37) / (1.14 - 0.37), 0.0, 1.0);
  rig->pose(float(dt), u < 0.42 ? 270.0f : 30.0f, 1, 1, 1, float(swing), float(hop));
}

const char* Prologue::subtitle_at(double t) {
  if (t < 2.1 || t >= 15.36) return "";
  // The gap from 4.28 to 7.78 returns "", and own_caption_at fills part of it.
  if (t < 4.28) return "cg_feast";
  if (t >= 7.78 && t < 10.04) return "cg_help";
  if (t >= 10.22 && t < 12.28) return "cg_call";
  if (t >= 12.55) return "cg_launch";
  return "";
}

bool Prologue::own_caption_at(double t) { return t >= 4.28 && t < 5.94; }

}  // namespace qv
