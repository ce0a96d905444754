// The first-station scene's pictures: the pod and its padlock on the root
// canvas; the flying hammer, texts, subtitles and bars on the overlay.
#include <algorithm>
#include <cmath>

#include "story/first_shift.h"
#include "story/prologue.h"
#include "story/scene_paint.h"

namespace qv {

namespace {

using namespace scene_paint;

const Color INK = Style::INK, GOLD = Style::GOLD, MILK = Style::MILK;
Color hex(const char* s) { return Color::hex(s); }
double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }
double frac(double x) { return x - std::floor(x); }
// A triangle: 1 at the given moment, falling evenly to 0 at `half` seconds to either side. With a
// moment of 0.54 and a half of 0.19, time 0.63 gives about 0.53.
double peak(double t, double at, double half) { return std::max(0.0, 1 - std::fabs(t - at) / half); }

// Where the pod stands and how large it is drawn at time t.
struct PodPlace {
  Vec2 at;
  float scale;
};

// Two shots split at ENTER: the crash, centred at x 270, then the pod at a fixed scale of 0.865.
// draw and pose switch at the same constant.
PodPlace pod_place(double t) {
  if (t < FirstShift::ENTER) {
    double fall = ramp(0.02, 0.54, t);
    float y = float(-364 + (456 + 364) * fall * fall);
    // The absolute sine bounces every 0.26 seconds, touching down at 0.54, 0.80 and 1.06, while
    // the ramp damps the 87 pixel height to nothing by 1.28.
    if (t >= 0.54) y -= float(87 * std::fabs(std::sin((t - 0.54) * M_PI / 0.26)) * (1 - ramp(0.54, 1.28, t)));
    return {{270, y}, float(1.31 + 0.052 * t)};
  }
  // The same 4.26 to 4.71 ramp appears in draw and in FirstShift::pose. Pod, backdrop and heroine
  // shift as one camera move, so keep the three equal.
  double wide = ramp(4.26, 4.71, t);
  float bob = t < FirstShift::FLASH ? float(6 * std::sin(3.1 * t)) : 0;
  // Slides in from 683, right of the picture, to 406. The bob stops at FLASH, under the wipe band.
  return {{float(683 + (406 - 683) * wide), float(333 + bob)}, 0.865f};
}

std::string crew_face(double t) {
  // The order of the tests decides the face: gasp up to 1.68 and from 4.71 to 5.79, joy from 6.18
  // on, and the calm look for what remains.
  if (t < 1.68 || (t >= 4.71 && t < 5.79)) return "crew_gold_gasp";
  if (t >= 6.18) return "crew_gold_joy";
  return "crew_gold_look";
}

void band(Deck& c, double t, double mark) {
  if (std::fabs(t - mark) >= 0.116) return;
  // Crosses from about -391 to 931 in 0.23 seconds and is at the centre, 270, exactly on the mark,
  // so it hides the cut.
  float x = float(270 + 5700 * (t - mark));
  wipe_band(c, x, Color(1, 1, 1, 0.95f), GOLD, 190);
}

}  // namespace

void FirstShift::draw(SceneHost& h, Deck& c) const {
  double t = clock.t;
  // Shakes for the landing and for the hammer's strike. Taking the larger keeps the shake within 7
  // pixels across and 5 down.
  double shock = std::max(peak(t, 0.54, 0.19), peak(t, BONK, 0.2));
  Vec2 sh = Vec2{float(7 * std::sin(69 * t)), float(5 * std::cos(71 * t))} * float(shock);
  double wide = ramp(4.26, 4.71, t);
  c.box(c.frame, hex("0a1230"), 0);
  // When no picture comes back, the plain fill drawn just before serves as the backdrop.
  if (TextureRef sky = Prologue::art(c, "lunar_field"))
    Prologue::scene(c, sky, {448, 462, 433, 858}, Vec2{float(270 + 54 * std::sin(0.82 * t)), 420} + sh,
                    float(800 - 129 * wide), hex("bcd4ffd8"));
  for (int i = 0; i < 23; ++i) {
    // The specks wrap between -10 and 550 at 20, 40 or 60 pixels a second, which reads as three
    // depths.
    float x = float(std::fmod(i * 97.7 + 20 * t * (1 + i % 3), 560.0)) - 10;
    float y = float(std::fmod(i * 173.3 + 14 * t, 760.0));
    c.gem(Vec2{x, y} + sh, float(2.5 + (i % 4)), Color(0.8f, 0.9f, 1, 0.35f + 0.1f * float(i % 3)), float(t + i), 4);
  }
  float floor_y = float(766 + 18 * std::sin(1.4 * t) - 25 * wide);
  c.oval(Vec2{270, floor_y + 150} + sh, 520, 210, hex("1c2a54"));
  c.oval(Vec2{270, floor_y + 110} + sh, 480, 170, hex("2c3f74"));
  c.oval(Vec2{270, floor_y + 80} + sh, 430, 130, hex("3c5390"));
  for (int i = 0; i < 6; ++i) {
    float x = -200 + 188.0f * i;
    // The far end keeps 18 percent of the near end's distance from the centre line, so the lines
    // converge: one that ends at -200 starts near 185.
    c.line(Vec2{270 + (x - 270) * 0.18f, floor_y - 40} + sh, Vec2{x, floor_y + 300} + sh, hex("5a72b060"), 3);
  }

  PodPlace pp = pod_place(t);
  Vec2 p = pp.at + sh;
  if (t < ENTER) {
    // The shadow opens from nothing on the same ramp as the fall, reaching full size when the pod
    // lands.
    float land = float(ramp(0.02, 0.54, t));
    c.oval({270 + sh.x, floor_y + 40}, 260 * land, 46 * land, hex("050a1e90"));
    if (t >= 0.54) {
      double age = t - 0.54;
      for (int i = 0; i < 11; ++i) {
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        // Dust rushes out and slows: 96 percent of the spread is done after one second, and the
        // puffs are fully faded at 1.6.
        float spread = float(1 - std::exp(-3.2 * age));
        Vec2 q{270 + side * (120 + 260 * spread + 16.0f * float(i)), floor_y + 20 - 30 * spread - 9.0f * float(i % 3)};
        c.disk(q + sh, float(26 + 30 * spread), Color(0.88f, 0.92f, 1, float(0.7 * std::max(0.0, 1 - age / 1.6))));
      }
    }
    for (float side : {-1.0f, 1.0f}) {
      Vec2 m{270 + side * 196, float(236 + 14 * std::sin(3 * t + side))};
      h.monster_rig().draw(c, h.monster_sheet(), 1, frac(1.3 * t), m + sh, 150, float(0.1 * side), 1, Style::WHITE,
                           side > 0);
    }
  } else {
    c.oval({p.x, floor_y + 20}, 150, 30, hex("050a1e80"));
  }
  // Drawn before the pod, so the pod's body covers whatever part of the padlock it overlaps.
  padlock(c, p, pp.scale, t);
  pod(c, p, pp.scale, crew_face(t), t, false);
  if (t < ENTER) {
    // Knock marks from inside: the captive bangs on the hatch.
    for (int i = 0; i < 3; ++i) {
      // Three marks a third of a cycle apart, each fading to 0 before its phase wraps.
      double q = frac(t * 1.6 + i / 3.0);
      Vec2 k = p + Vec2{float(120 + 16 * i), float(-150 + 22 * i)} * pp.scale;
      float a = float(1 - q);
      c.line(k, k + Vec2{30, -14} * pp.scale, MILK.with_alpha(a), 5);
      c.line(k + Vec2{6, 10} * pp.scale, k + Vec2{36, 8} * pp.scale, MILK.with_alpha(a), 5);
    }
  } else if (t < 4.32) {
    // The pod greets the heroine as she lands.
    Prologue::rays(c, {215, 286}, Color(1, 0.95f, 0.7f, 0.12f), 70, float(0.6 * t));
    for (int i = 0; i < 5; ++i) {
      float a = float(2.2 * t + i * 2 * M_PI / 5);
      c.gem(Vec2{220, 441} + Vec2{std::cos(a) * 90, std::sin(a) * 30}, 11, GOLD, float(3 * t), 4);
    }
  }
  if (t >= FLASH) {
    double age = t - FLASH;
    // The tint starts at 0.52 opacity at the cut and decays towards a lasting 0.1; one second
    // later it is about 0.15.
    veil(c, hex("ff5a2a").with_alpha(float(0.42 * std::exp(-2.2 * age) + 0.1)));
    Prologue::rays(c, {222, 438}, Color(1, 0.8f, 0.35f, 0.22f), 90, float(1.6 * t));
    for (int i = 0; i < 24; ++i) {
      double q = frac(age * 0.8 + i / 24.0);
      // Turning about 137.5 degrees per spark keeps neighbours apart and avoids visible spokes
      // among the 24.
      float a = float(i * 2.39996);
      Vec2 g = Vec2{222, 438} + Vec2{std::cos(a), std::sin(a)} * float(60 + 420 * q);
      c.gem(g, float(6 + 8 * (1 - q)), GOLD.with_alpha(float(1 - q)), float(4 * t + i), 4);
    }
  }
}

void FirstShift::hud(SceneHost& h, Deck& ui) const {
  double t = clock.t;
  if (t < ENTER) {
    Rect box{72, 49, 396, 62};
    ui.box(box, hex("0b1d44e8"), 20, GOLD, 3, 4);
    ui.text("01   " + station_title(), 270, box.center().y, 28, MILK, 3);
  }
  // The throw, the tink on the lock and the rebound onto her head.
  TexKey fly = std::string("fly");
  if (t >= 5.11 && t < 5.32) {
    // The flight takes 0.16 seconds, so it arrives at 5.27, which is BONK. The clamp then holds
    // the hammer on the lock until the rebound takes over at 5.32. hit_origin is a fixed point and
    // does not follow pod_place.
    double u = std::clamp((t - 5.11) / 0.16, 0.0, 1.0);
    Vec2 q = release.lerp(hit_origin, float(u)) - Vec2{0, float(41 * std::sin(M_PI * u))};
    ui.pen(fly, q, {86, 86}, float(16 * (t - 5.11)));
  }
  if (t >= 5.23 && t < 5.6) {
    double k = 1 - (t - 5.23) / 0.37;
    ui.gem(hit_origin, float(30 + 40 * (1 - k)), GOLD.with_alpha(float(k)), float(3 * t), 4);
    ui.gem(hit_origin, float(14 + 20 * (1 - k)), Color(1, 1, 1, float(k)), float(-2 * t), 4);
  }
  if (t >= 4.98 && t < 5.75) shout(ui, pick("叮。", "Tink!", "チン！"), {328, 234}, 42, MILK);
  if (t >= 5.32 && t < 6.81) {
    Vec2 q;
    if (t < 5.94) {
      double u = std::min(1.0, (t - 5.32) / 0.62);
      // Starts at the lock and comes down on target at 5.94, with an arc of up to 235 pixels. The
      // tumble below begins at that same point, so the hammer does not jump between the two.
      q = hit_origin.lerp(target, float(u)) - Vec2{0, float(235 * std::sin(M_PI * u))};
    } else {
      double u = std::min(1.0, (t - 5.94) / 0.82);
      // Slides off to her left and drops 509 pixels by 6.76. The sine term first tosses it up a
      // little.
      q = target + Vec2{float(-196 * u), float(509 * u * u - 145 * std::sin(M_PI * u))};
    }
    ui.pen(fly, q, {86, 86}, float(19 * (t - 5.32)));
  }
  if (t >= 5.94 && t < FLASH) {
    for (int i = 0; i < 5; ++i) {
      float a = float(7 * t + i * 2 * M_PI / 5);
      Vec2 g = target + Vec2{std::cos(a) * 52, -36 + std::sin(a) * 15.5f};
      ui.gem(g, 12, GOLD, float(5 * t), 5);
    }
    shout(ui, "?!", {293, 238}, 78, hex("ffe66b"));
  }
  if (t >= FLASH) shout(ui, "!!", {476, float(84 + 12 * std::sin(9 * t))}, 88, hex("ff7a3c"));

  if (h.subtitles_on()) {
    // An empty id means no line is due, so the caption box is left out altogether.
    if (const char* id = subtitle_at(t); *id) {
      std::string words = h.line_words(id);
      ui.box({31, 807, 478, 94}, hex("07132ee8"), 22, hex("ffdb6190"), 2, 4);
      float size = caption_size(natural_width(ui, words, 34), 34, 420, 16, 34);
      ui.text(words, 270, 857, size, MILK, 2);
      Rect tag{52, 779, 156, 47};
      ui.box(tag, GOLD, 16, INK, 3);
      ui.text(h.line_speaker(id), tag.center().x, tag.center().y, 22, INK);
    }
  }
  ui.bar({32, 929, 476, 7}, t / END, GOLD);
  // The wipes come last, so they pass over the texts, the subtitle and the progress bar too.
  band(ui, t, ENTER);
  band(ui, t, FLASH);
}

}  // namespace qv
