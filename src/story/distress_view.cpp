// The rescue opening's picture, drawn whole on the overlay: the castle at night,
// the capture, the heroine's blow and the caption panel.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "story/distress.h"
#include "story/scene_paint.h"
#include "view/lunar_spark.h"

namespace qv {

namespace {

using namespace scene_paint;

// These colours are reused unchanged by the helpers and draw below; CORAL is the one tone defined
// here, and the caption panel uses it as the accent of stages 1 and 2.
const Color INK = Style::INK, GOLD = Style::GOLD, MILK = Style::MILK;
const Color CORAL = Color::hex("ff7a6b");
Color hex(const char* s) { return Color::hex(s); }
double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }
// Loops a growing time into a phase from 0 up to but not including 1. Because it uses floor, a
// negative input wraps too: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// One stage of the caption panel, written in Chinese; the phrase table translates it.
struct Stage {
  // Goes on the small coloured tab above the panel. The last row puts a chapter label there
  // instead of a person's name.
  const char* speaker;
  const char* line;
  const char* caption;
};

// Rows are picked by the index from stage_at, which also indexes STAGES, so the order here must
// match the order of those start times.
constexpr Stage STAGE_TEXT[5] = {
    {"阿栗", "城堡的灯真暖和～", "月球 · 机修城堡 · 夜里十一点"},
    {"阿栗", "哇啊！怪物从天上掉下来了！", "警报！城堡的灯全灭了"},
    {"阿栗", "放开我！救命——", "阿栗被关进了金舱，金币和合金撒了一地"},
    {"火花姐", "站住！把阿栗还回来！", "火花姐抡着飞锤赶到了"},
    {"第一夜", "月港夜班", "打碎金舱救回阿栗 · 捡回的金币和合金拿去修城堡"},
};

// The castle, its base centred on p; `lit` 1 while the lights are on, fading to 0.
void castle(Deck& c, Vec2 p, float s, double t, double lit, bool smoke) {
  // Castle units to screen: y runs downward, so heights above the base are negative, and every
  // length must be multiplied by s to keep the parts together while the camera zooms.
  auto at = [&](float x, float y) { return p + Vec2{x, y} * s; };
  auto block = [&](float x, float y, float w, float h, Color body) {
    Rect r{p.x + x * s, p.y + y * s, w * s, h * s};
    c.box(r.grow(4 * s), INK, 6 * s);
    c.box(r, body, 4 * s);
    c.box({r.x, r.y, r.w * 0.22f, r.h}, body.lerp(Color(1, 1, 1, 1), 0.12f), 4 * s);
  };
  Color stone = hex("5a6aa0"), dark = hex("3c4878");
  Color window_on = hex("ffd860"), window_off = hex("1a2140");
  auto window = [&](Vec2 q, float w, float h, double on) {
    Color col = window_off.lerp(window_on, float(on));
    // The halo fades with the light and is skipped at 0.05 and below, so a dark window leaves no
    // ring on the wall.
    if (on > 0.05) c.disk(q, (w + 10) * s, window_on.with_alpha(float(0.25 * on)));
    c.box({q.x - w * s / 2, q.y - h * s / 2, w * s, h * s}, col, 5 * s, INK, 3 * s);
  };
  // A hard two-level blink, full or a quarter, that starts at 1.67 as a warning of the blackout.
  // It reaches just the windows multiplied by it below; the hall and the lower right tower window
  // burn steadily.
  double flicker = t >= 1.67 && lit > 0.5 ? (std::sin(41 * t) > 0.2 ? 1.0 : 0.25) : 1.0;
  // Side towers (the right one larger) with solar panels on their roofs.
  block(-250, -210, 100, 210, dark);
  block(140, -270, 130, 270, dark);
  for (auto [x, w, y] : {std::tuple{-262.0f, 124.0f, -232.0f}, std::tuple{126.0f, 158.0f, -292.0f}}) {
    c.quad(at(x, y + 20), at(x + w, y + 20), at(x + w - 14, y - 16), at(x + 14, y - 16), INK);
    c.quad(at(x + 5, y + 16), at(x + w - 5, y + 16), at(x + w - 18, y - 12), at(x + 18, y - 12), hex("2f6fd0"));
    for (int k = 1; k < 4; ++k) c.line(at(x + w * k / 4, y + 16), at(x + w * k / 4 + (k - 2) * 4, y - 12), hex("9fd8ff"), 2 * s);
  }
  window(at(-200, -140), 30, 40, lit * flicker);
  window(at(205, -200), 34, 46, lit * flicker);
  window(at(205, -110), 34, 46, lit);
  // The central tower, its spire and the red pennant.
  block(-70, -380, 140, 380, stone);
  c.draw_colored_polygon({at(-86, -376), at(86, -376), at(0, -500)}, INK);
  c.draw_colored_polygon({at(-74, -382), at(74, -382), at(0, -488)}, hex("d84a5a"));
  c.line(at(0, -488), at(0, -560), INK, 5 * s);
  float wave = float(std::sin(6 * t));
  c.draw_colored_polygon({at(2, -558), at(62, -546 + 6 * wave), at(2, -526)}, hex("ff4a5e"));
  window(at(0, -310), 38, 52, lit * flicker);
  // The front hall: six windows and the round emblem over its door.
  block(-180, -150, 360, 150, stone);
  for (int i = 0; i < 6; ++i) {
    float x = -150 + 60.0f * i;
    // Columns 2 and 3 would fall at x -30 and 30, on the door, whose outline spans -36 to 36.
    if (i == 2 || i == 3) continue;
    window(at(x, -100), 26, 34, lit);
    window(at(x, -46), 26, 30, lit);
  }
  c.box({p.x - 36 * s, p.y - 86 * s, 72 * s, 86 * s}, INK, 30 * s);
  c.box({p.x - 30 * s, p.y - 80 * s, 60 * s, 80 * s}, hex("7a3f2a"), 26 * s);
  c.disk(at(0, -118), 30 * s, INK);
  c.disk(at(0, -118), 25 * s, lit > 0.5 ? GOLD : hex("6a5a30"));
  c.gem(at(0, -118), 14 * s, hex("fff3c0"), float(t), 4);
  // Lamps by the door: gold, then red once the power is gone.
  for (float side : {-1.0f, 1.0f}) {
    Vec2 l = at(side * 60, -60);
    Color col = lit > 0.5 ? GOLD : hex("ff3b4e");
    c.disk(l, 16 * s, col.with_alpha(0.35f));
    c.disk(l, 8 * s, col);
  }
  if (smoke) {
    for (int i = 0; i < 7; ++i) {
      // Seven puffs share one loop, a seventh of a cycle apart. Each rises 260 units, swells from
      // 26 to 66 and reaches alpha 0 just as its phase wraps, so it does not vanish abruptly at
      // the top.
      double q = frac(t * 0.45 + i / 7.0);
      Vec2 puff = at(float(-40 + 30 * std::sin(i * 2.1) + 60 * q), float(-420 - 260 * q));
      c.disk(puff, float((26 + 40 * q) * s), Color(0.12f, 0.12f, 0.2f, float(0.55 * (1 - q))));
    }
  }
}

void ground(Deck& c, double t) {
  // The horizon sinks from 550 to 624 by 3.4, then climbs to 573 by 6.14. draw repeats this
  // formula to place the castle, so both must change together or the castle leaves the ground.
  float horizon = float(550 + 74 * ramp(1.74, 3.4, t) - 51 * ramp(5.1, 6.14, t));
  c.glow({270, horizon}, 380, hex("3f7cff"));
  c.oval({270, horizon + 150}, 520, 170, hex("8ea3cf"));
  c.oval({270, horizon + 120}, 480, 130, hex("b8c8e8"));
  c.oval({270, horizon + 100}, 430, 100, hex("dfe8f8"));
  // A steady drift of 13 pixels a second, plus an extra 128 pixels between 5.23 and 6.33 that
  // makes the ground rush past.
  double roll = 13 * t + 128 * ramp(5.23, 6.33, t);
  for (int i = 0; i < 28; ++i) {
    // Craters move at 1, 1.3 or 1.6 times the roll for depth and wrap between -50 and 590. Since
    // fmod keeps the sign of its first argument, the 4000 holds the sum positive; crater 0 at time
    // 0 gives 4000 mod 640 = 160, so x is 110.
    float x = float(std::fmod(i * 83.0 - roll * (1 + 0.3 * (i % 3)) + 4000, 640.0)) - 50;
    float y = horizon + 40 + float(std::fmod(i * 37.0, 120.0));
    float r = 6 + float(i % 4) * 4;
    c.oval({x, y + 3}, r * 1.4f, r * 0.7f, hex("5d6f9c"));
    c.oval({x, y}, r * 1.3f, r * 0.6f, hex("a4b3d6"));
  }
  // Covers the ground and craters from 727 down, so they do not shine through the caption panel,
  // whose own fill is slightly transparent.
  c.box({c.frame.x, 727, c.frame.w, c.frame.bottom() - 727}, hex("081027"), 0);
}

}  // namespace

// Painted back to front: sky, ground, one of three shots chosen by time, then the caption panel
// over whatever reaches that low. It changes no state of the scene, so each frame follows from the
// clock and the hero's current position.
void Distress::draw(SceneHost& h, Deck& ui) const {
  double t = clock.t;
  Vec2 sh = shake(t);
  ui.sky();
  veil(ui, hex("040a1e90"));
  ground(ui, t);
  Deck::MoonWalk& rig = h.monster_rig();
  TextureRef sheet = h.monster_sheet();
  // Every monster of the scene walks in step, never mirrored.
  auto monster = [&](int cell, Vec2 feet, float w) {
    rig.draw(ui, sheet, cell, frac(1.56 * t), feet, w, 0, float(1 + 0.035 * std::sin(9 * t)), Style::WHITE, false);
  };
  // The lights drop at CAUGHT, the same moment the falling monster arrives and the flash starts;
  // all three hang on that constant.
  double lit = t < CAUGHT ? 1.0 : 0.0;
  float horizon = float(550 + 74 * ramp(1.74, 3.4, t) - 51 * ramp(5.1, 6.14, t));

  if (t < 2.98) {
    // The castle at night, the camera pushing in; a monster drops onto it.
    double jolt = ramp(2.0, 2.34, t) * (1 - ramp(2.34, 2.7, t));
    // The zoom creeps up by 0.05 a second, and the jolt adds up to 0.06 around 2.34: 0.78 + 0.117
    // + 0.06 is about 0.957 there.
    float s = float(0.78 + 0.05 * t + 0.06 * jolt);
    Vec2 base = Vec2{270, horizon + 70} + sh;
    castle(ui, base, s, t, lit, false);
    // The crown of the central tower, whose block starts at -380. Face and monster are placed from
    // it, so they follow both zoom and shake.
    Vec2 top = base + Vec2{0, -380 * s};
    if (t < 2.98) {
      std::string face = t < 1.62 ? "crew_gold_joy" : t < CAUGHT ? "crew_gold_look" : "crew_gold_gasp";
      // Half a sine over 0.5 seconds: up 60 pixels at 2.35 and back to 0 at 2.6, so the hop starts
      // and ends without a jump.
      float hop = t >= 2.1 && t < 2.6 ? float(60 * std::sin(M_PI * (t - 2.1) / 0.5)) : 0;
      ui.pen(face, top + Vec2{-110 * s, -40 - hop}, {96, 96});
    }
    if (t >= 1.46) {
      double fall = ramp(1.46, CAUGHT, t);
      Vec2 from{560, -60}, to = top + Vec2{60, 10};
      // Squaring the progress makes the drop accelerate: halfway through the ramp the monster has
      // covered a quarter of the path.
      Vec2 m = from.lerp(to, float(fall * fall));
      monster(1, m, float(90 + 130 * fall));
    }
    if (t >= CAUGHT) flash_burst(ui, {369, 332}, t - CAUGHT);
  } else if (t < RUN) {
    // The castle backs away while the loot spills; the pod is carried off.
    double back = ramp(2.98, 3.6, t);
    // Shrinks from 0.9 to 0.45, the size at which the next shot picks the castle up again.
    float s = float(0.9 - 0.45 * back);
    Vec2 base = Vec2{float(270 - 150 * back), horizon + 70 + float(60 * back)} + sh;
    castle(ui, base, s, t, 0, true);
    for (int i = 0; i < 18; ++i) {
      // Eighteen pieces spread evenly over one loop of about 1.1 seconds, so the spill looks
      // continuous.
      double q = frac((t - 2.98) * 0.9 + i / 18.0);
      float dir = i % 2 == 0 ? 1.0f : -0.6f;
      Vec2 from = base + Vec2{0, -180 * s};
      // Height follows -420q + 560q²: the piece peaks about 79 pixels up at q = 0.375, is level
      // with its source at 0.75 and ends 140 below it. Pieces thrown left travel at 0.6 of the
      // rightward speed.
      Vec2 p = from + Vec2{float(dir * (60 + 11 * i) * q * 2.4), float(-420 * q + 560 * q * q)};
      if (i % 3 == 0)
        crystal(ui, p, 13, float(6 * q + i));
      else
        coin(ui, p, 13, float(9 * q + i));
    }
    // The ramp ends 0.3 seconds after RUN, where this branch stops, so the lift is cut off before
    // it comes to rest.
    double away = ramp(4.81, RUN + 0.3, t);
    Vec2 pod_at = Vec2{float(380 + 120 * away), float(430 - 8 * std::sin(3 * t) - 480 * away)};
    Vec2 big = pod_at + Vec2{0, -190};
    // A wide ink line under a narrower pink one gives the rope its outline. Both go down before
    // the pod and the monsters, which cover its ends.
    ui.line(big, pod_at + Vec2{0, -120}, INK, 8);
    ui.line(big, pod_at + Vec2{0, -120}, hex("ff7fc1"), 4);
    pod(ui, pod_at, 0.42f, "crew_gold_gasp", t, true);
    for (float side : {-1.0f, 1.0f})
      ui.box({pod_at.x + side * 92 - 8, pod_at.y - 40, 16, 80}, GOLD, 6, INK, 3);
    monster(1, big + Vec2{0, 10}, 230);
    monster(1, big + Vec2{-150, 40 + float(10 * std::sin(5 * t))}, 110);
    monster(1, big + Vec2{150, 30 + float(10 * std::sin(5 * t + 1))}, 110);
  } else {
    // The heroine's run and blow; the captive hovers out of reach.
    double slide = ramp(RUN, 6.4, t);
    // Half the shake for the castle, because it stands far behind the fight; the monster takes the
    // full amount.
    castle(ui, Vec2{float(150 - 240 * slide), horizon + 90} + sh * 0.5f, float(0.45 - 0.12 * slide), t, 0, true);
    Vec2 pod_at{418, float(218 + 10 * std::sin(2.4 * t))};
    ui.line(pod_at + Vec2{0, -150}, pod_at + Vec2{0, -90}, hex("ff7fc1"), 4);
    monster(1, pod_at + Vec2{0, -118}, 120);
    pod(ui, pod_at, 0.36f, "crew_gold_gasp", t, true);
    Vec2 stand{440, 690};
    if (t < HIT) {
      ui.shadow(stand, 170);
      monster(0, stand + sh, 150);
    } else {
      double u = t - HIT;
      // After the blow the monster flies right on a parabola, 260 pixels up and 260 across at u =
      // 1, while spinning and shrinking. Its width is held at 15 percent or more, 22.5 pixels, so
      // it never reaches zero or turns negative.
      Vec2 p = stand + Vec2{float(260 * u), float(-520 * u + 260 * u * u)} + sh;
      ui.shadow(stand + Vec2{float(120 * u), 0}, float(170 * std::max(0.0, 1 - u)));
      float w = float(150 * std::max(0.15, 1 - 0.55 * u));
      if (p.y > -200) ui.pen(0, p + Vec2{0, -w / 2}, {w, w}, float(9 * u));
    }
    // Just the shadow is painted for the heroine here, and hero may be null, so test it before
    // reading its position.
    if (hero && hero->visible) ui.shadow(hero->position, 120);
    if (t >= 6.25 && t < 7.1) {
      double k = std::sin(M_PI * (t - 6.25) / 0.85);
      ui.glow({365, 514}, float(90 + 60 * k), GOLD.with_alpha(float(k)));
    }
    if (t >= HIT) flash_burst(ui, {365, 514}, t - HIT);
    if (t >= HIT && t < 7.38) {
      // Runs from 0 at HIT to 1 at 7.38, when the marker under the pod takes over. The word rises
      // 70 pixels, swells from 54 to 74 and back, and ends at half opacity.
      double u = (t - HIT) / (7.38 - HIT);
      shout(ui, pick("咚！", "BONK!", "ドカッ！"), {424, float(459 - 70 * u)}, float(54 + 20 * std::sin(M_PI * u)),
            GOLD.with_alpha(float(1 - 0.5 * u * u)));
    }
    if (t >= 7.38) {
      double g = ramp(7.38, 7.7, t);
      // The tip lies 104 below the pod's centre and the base 30 lower, so the triangle points up
      // at the captive. It opens from zero width as g grows.
      Vec2 tip = pod_at + Vec2{6, 104};
      float bounce = float(8 * std::sin(8 * t));
      ui.draw_colored_polygon({tip + Vec2{0, bounce}, tip + Vec2{-18 * float(g), 30 + bounce},
                               tip + Vec2{18 * float(g), 30 + bounce}},
                              hex("ff5b6e"));
      shout(ui, "阿栗——！", tip + Vec2{0, float(62 + bounce)}, float(40 * g), MILK);
    }
  }

  // The caption panel.
  int k = stage_at(t);
  const Stage& st = STAGE_TEXT[k];
  Color accent = k == 1 || k == 2 ? CORAL : GOLD;
  // Time since this stage began; it restarts the fade and the 23 pixel rise of line and caption at
  // each change of stage.
  double since = t - STAGES[size_t(k)];
  float lift = float(23 * (1 - ramp(0, 0.18, since)));
  float alpha = float(ramp(0, 0.18, since));
  Rect f = ui.frame;
  ui.box({f.x, 719, f.w, f.bottom() - 719}, hex("060c22f0"), 0);
  ui.box({f.x, 720, f.w, 4}, accent, 0);
  ui.box({185, 691, 170, 52}, accent, 16, INK, 3, 4);
  ui.text(st.speaker, 270, 717, 26, INK);
  if (k == 4) {
    ui.text(st.line, 270, 793 + lift, 48, GOLD.with_alpha(alpha), 3);
    // The coin and the crystal flank the title, however long the text language makes it.
    float half = ui.fit_text(st.line, 270, 793, 48, 0).width / 2;
    // Each ornament sits 28 pixels outside the title's edge, but no closer in than 116 and 425 and
    // no farther out than 28 and 512. A half width of 96 gives 116 and 425, 180 gives 62 and 478,
    // and 250 gives 28 and 512.
    float left = std::max(28.0f, std::min(116.0f, 242 - half)), right = std::min(512.0f, std::max(425.0f, 298 + half));
    for (auto [x, from, is_coin] : {std::tuple{left, 7.95, true}, std::tuple{right, 8.24, false}}) {
      if (t < from) continue;
      double pop = ramp(from, from + 0.22, t);
      float r = float(20 * pop * (1 + 0.25 * std::sin(M_PI * pop)));
      if (is_coin)
        coin(ui, {x, 793}, r, float(2 * t));
      else
        crystal(ui, {x, 793}, r * 1.1f, float(0.5 * t));
    }
  } else {
    ui.text(st.line, 270, 793 + lift, 37, MILK.with_alpha(alpha), 3);
  }
  ui.text(st.caption, 270, 860 + lift, 23, hex("bad7f6").with_alpha(alpha));
  // The bounds of the three shots drawn above; moving a cut there means moving it here.
  static constexpr double ACTS[4] = {0, 2.98, RUN, END};
  for (int a = 0; a < 3; ++a) {
    // Finished acts clamp to 1 and coming ones to 0. At 1.49 the first bar is half full and the
    // other two are empty.
    double fill = std::clamp((t - ACTS[a]) / (ACTS[a + 1] - ACTS[a]), 0.0, 1.0);
    ui.bar({30.0f + 162 * a, 911, 155, 6}, fill, accent);
  }
}

}  // namespace qv
