// The intro film's pictures: six shots on the root canvas, wipes between them,
// and the subtitles and progress bar on the overlay.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/files.h"
#include "story/prologue.h"
#include "story/scene_paint.h"

namespace qv {

namespace {

using namespace scene_paint;

// The same seven times as Prologue::CUTS. Change both together, or the wipes no longer cover the
// changes of picture.
constexpr double STATION = 2.1, BLACKOUT = 6.0, RESCUE = 7.32, CALL = 10.09, WAKE = 11.94, LAUNCH = 13.78,
                 ORBIT = 15.21;
const Color INK = Style::INK, GOLD = Style::GOLD, MILK = Style::MILK;
const Color MINT = Color::hex("b4ffe9"), PEACH = Color::hex("ffb88a"), PINK = Color::hex("ff7fc1");
Color hex(const char* s) { return Color::hex(s); }
double ramp(double a, double b, double x) { return Style::smoothstep(a, b, x); }
double frac(double x) { return x - std::floor(x); }

// A portrait sheet's cell (3 across, 2 down, 512 pixels each).
Rect cell(int i) { return {float(i % 3) * 512, float(i / 3) * 512, 512, 512}; }

void logo(Deck& c, double t, bool still) {
  Prologue::starfield(c, hex("0b1f57"), t, 0.25f);
  Rect f = c.frame;
  for (int i = 0; i < 33; ++i) {
    // The wrap is 120 wider than the frame and shifted back by 60, so streaks jump from one side
    // to the other out of sight.
    float x = float(f.x + std::fmod(i * 131.7 + 40, f.w + 120)) - 60;
    float y = float(f.y + std::fmod(i * 211.3 + t * (420 + 37 * (i % 5)), f.h + 160)) - 80;
    c.line({x, y}, {x - 16, y + 58}, Color(0.75f, 0.88f, 1, 0.16f + 0.05f * float(i % 3)), 2);
  }
  // While the film waits its clock stands still, so a fixed 1.6 is used: past the end of the
  // bounce at 1.41, with the mascot at rest and the name fully shown.
  double s = still ? 1.6 : t;
  // The mascot drops in and bounces to rest.
  double y = 371;
  if (s < 0.62) {
    double k = s / 0.62;
    // Squaring k makes the fall speed up, from -140 above the canvas to the resting height 371 at
    // 0.62 s.
    y = -140 + (371 + 140) * k * k;
  } else {
    // The absolute sine gives one hop every 0.4 s, and the ramp shrinks the 34-unit height to
    // nothing by 1.41 s.
    y = 371 - 34 * std::fabs(std::sin((s - 0.62) * M_PI / 0.4)) * (1 - ramp(0.62, 1.41, s));
  }
  // 0 at the top of the fall and 1 at rest, 511 being the whole drop. It grows the shadow and
  // brightens the rings as the mascot nears the ground.
  float near = float(std::clamp((y + 140) / 511, 0.0, 1.0));
  for (int k = 0; k < 2; ++k) {
    // The two rings are half a period apart, so one is halfway out when the other starts.
    double q = frac(t / 0.8 + 0.5 * k);
    ring(c, {270, 480}, float(70 + 150 * q), MINT.with_alpha(float(0.55 * (1 - q) * near)), 3, 0.26f);
  }
  c.oval({270, 480}, 96 * near, 20 * near, hex("040c2a90"));
  // Called for its side effect: it puts the picture into the deck's table under this key. The
  // result is not needed.
  Prologue::art(c, Prologue::MASCOT);
  c.pen(std::string(Prologue::MASCOT), {270, float(y)}, {206, 206});
  if (s >= 0.6) {
    float pulse = float(0.5 + 0.5 * std::sin(7 * t));
    Vec2 g{362, 288};
    c.glow(g, 46 + 10 * pulse, hex("ffe15a"));
    c.gem(g, 15 + 5 * pulse, GOLD, float(0.8 * t), 4);
  }
  if (s >= 0.41) {
    float a = float(ramp(0.41, 0.8, s));
    // The peach copy 6 units lower serves as a drop shadow and must be drawn first.
    c.text("Tollhaven", 270, 566, 53, PEACH.with_alpha(a));
    c.text("Tollhaven", 270, 560, 53, MILK.with_alpha(a), 3);
    c.line({150, 624}, {196, 624}, PEACH.with_alpha(a), 3);
    c.line({344, 624}, {390, 624}, PEACH.with_alpha(a), 3);
    c.text("S T U D I O", 270, 624, 24, MINT.with_alpha(a));
  }
}

// The crew's party in the station, then the thief and the blackout.
void station(Deck& c, double t, SceneHost& h) {
  double s = t - STATION;
  c.box(c.frame, hex("0d1638"), 0);
  Vec2 shake{};
  // The jolt starts just before the lights go out at 6.0 and fades in a straight line to zero at
  // 6.47. The set pieces add the same offset, so the room moves as one.
  if (t >= 5.99 && t < 6.47) {
    float k = float(1 - (t - 5.99) / 0.48);
    shake = Vec2{float(std::sin(83 * t)), float(std::cos(97 * t))} * (14 * k);
  }
  if (TextureRef win = Prologue::art(c, Prologue::WINDOW))
    Prologue::scene(c, win, {0, 0, float(win->width()), float(win->height())},
                    Vec2{float(300 - 14 * s), 330} + shake, float(900 + 34 * s));
  c.box({c.frame.x, 520 + shake.y, c.frame.w, c.frame.bottom() - 520}, hex("2a2448"), 0);
  c.box({c.frame.x, 520 + shake.y, c.frame.w, 10}, hex("4b3f73"), 0);
  // A string of lamps.
  for (int i = 0; i < 21; ++i) {
    float u = i / 20.0f;
    // 4u(1 - u) is a parabola that is 0 at both ends and 1 in the middle, so the string sags from
    // 118 to 170.
    Vec2 p{-10 + 560 * u, 118 + 52 * 4 * u * (1 - u)};
    p += shake;
    static const char* LAMPS[4] = {"ff6b8b", "ffd45a", "6ef2ff", "9dff8a"};
    bool on = t < BLACKOUT && std::sin(6 * t + i * 1.7) > -0.6;
    Color col = hex(LAMPS[i % 4]);
    if (on) c.disk(p + Vec2{0, 10}, 16, col.with_alpha(0.3f));
    c.disk(p + Vec2{0, 10}, 8, on ? col : col.lerp(INK, 0.7f));
    // Draws the wire to the next lamp, using the same curve at u + 0.05; 0.95 - u is one minus
    // that. The last lamp has no neighbour.
    if (i < 20) c.line(p, Vec2{-10 + 560 * (u + 0.05f), 118 + 52 * 4 * (u + 0.05f) * (0.95f - u)} + shake, INK, 2);
  }
  // The power plug on its cable and the orb it feeds.
  Vec2 plug = Vec2{402, 246} + shake;
  c.line(Vec2{402, c.frame.y} + shake, plug, INK, 6);
  c.box({plug.x - 22, plug.y - 8, 44, 40}, hex("8a97b8"), 8, INK, 3);
  c.line(plug + Vec2{-9, 32}, plug + Vec2{-9, 46}, INK, 5);
  c.line(plug + Vec2{9, 32}, plug + Vec2{9, 46}, INK, 5);
  // The theft has two overlapping stages: pull works the orb loose, and yank then carries thief
  // and orb off. Both depend on t alone, so any frame can be drawn by itself.
  double pull = ramp(5.14, 5.58, t), yank = ramp(5.45, 6.04, t);
  Vec2 thief = Vec2{float(700 - 230 * ramp(3.86, 4.7, t)), float(252 + 14 * std::sin(3 * t))};
  thief += Vec2{float(420 * yank), float(-520 * yank)};
  Vec2 orb = plug + Vec2{0, 72};
  // Order matters: the small tug is applied first, and the second lerp starts from the tugged
  // place, so the orb does not jump when yank begins.
  orb = orb.lerp(orb + Vec2{40, -20}, float(pull));
  orb = orb.lerp(thief + Vec2{-80, 30}, float(yank));
  if (yank < 1) {
    float hum = float(0.5 + 0.5 * std::sin(9 * t));
    c.glow(orb, 70 + 10 * hum, hex("9ff6ff"));
    c.disk(orb, 26, INK);
    c.disk(orb, 22, hex("7ff3ff"));
    c.disk(orb - Vec2{6, 6}, 9, hex("eaffff"));
    // The wire disappears once the pull passes 0.3, which reads as the orb snapping free.
    if (pull < 0.3) c.line(orb - Vec2{0, 24}, plug + Vec2{0, 46}, hex("ffe15a"), 3);
  }
  // The table with its six dishes going round.
  Vec2 table = Vec2{270, 690} + shake;
  c.oval(table + Vec2{0, 40}, 200, 44, hex("14102a90"));
  c.oval(table + Vec2{0, 12}, 196, 54, INK);
  c.oval(table, 190, 50, hex("c76d3a"));
  c.oval(table - Vec2{0, 4}, 176, 42, hex("f2a65a"));
  double fly = ramp(5.99, 6.6, t);
  for (int i = 0; i < 6; ++i) {
    // The dishes sit 60 degrees apart and circle together; the flat ellipse of 140 by 28 gives the
    // table its perspective.
    float a = float(1.1 * s + i * M_PI / 3);
    Vec2 d = table + Vec2{140 * std::cos(a), 28 * std::sin(a) - 8};
    // The linear term lifts and the squared one drops. An even dish peaks about 72 up at fly 0.38
    // and ends 120 below its start; odd ones rise less and fall further.
    d += Vec2{float((i - 2.5) * 60 * fly), float(-380 * fly * (1 - 0.4 * (i % 2)) + 500 * fly * fly)};
    c.oval(d + Vec2{0, 4}, 30, 10, INK);
    c.oval(d, 28, 9, MILK);
    static const char* FOOD[6] = {"ff7a59", "ffd45a", "8be06b", "ff9ec7", "c58bff", "7ad8ff"};
    c.disk(d - Vec2{0, 8}, 12, hex(FOOD[i]));
    c.disk(d - Vec2{4, 13}, 4, Color(1, 1, 1, 0.7f));
  }
  // The crew cheering round it, then in shock.
  const char* mood = t < 5.72 ? "_joy" : "_gasp";
  const char* who[3] = {"crew_teal", "crew_green", "crew_gold"};
  Vec2 seats[3] = {{96, 620}, {444, 620}, {270, 560}};
  for (int i = 0; i < 3; ++i) {
    // Before 5.72 the crew bounce; afterwards bob is negative, which makes them sink by up to 10
    // units.
    float bob = t < 5.72 ? float(std::fabs(std::sin(5.2 * t + i * 1.3)) * 18) : float(-10 * ramp(5.72, 5.9, t));
    c.pen(std::string(who[i]) + mood, seats[i] + Vec2{0, -bob} + shake, {150, 150});
  }
  // The pet hops along the front.
  float hop = float(std::fabs(std::sin(4.1 * t)) * 46);
  c.oval(Vec2{float(60 + 40 * std::sin(0.9 * t)), 826} + shake, 34, 9, hex("0a082090"));
  c.pen(std::string("pet_lantern"), Vec2{float(60 + 40 * std::sin(0.9 * t)), 790 - hop} + shake, {86, 86});
  // The thief: a floater with a purple glow and two tentacles reaching for the orb.
  if (t >= 3.86 && yank < 1) {
    c.glow(thief, 120, hex("b25cff"));
    double reach = ramp(4.62, 5.38, t);
    for (float side : {-1.0f, 1.0f}) {
      Vec2 from = thief + Vec2{-40, 20 + 16 * side};
      Vec2 to = from.lerp(orb + Vec2{18, side * 10}, float(reach));
      std::vector<Vec2> pts;
      for (int k = 0; k <= 12; ++k) {
        float u = k / 12.0f;
        // The ripple is scaled by 1 - u, so it dies out towards the tip and the tentacle still
        // ends exactly on its target.
        Vec2 q = from.lerp(to, u) + Vec2{0, float(22 * std::sin(u * M_PI * 2 + 7 * t + side))} * (1 - u);
        pts.push_back(q);
      }
      // The same path is stroked twice, a wide dark line under a narrower purple one, to give an
      // outline.
      c.draw_polyline(pts, INK, 15, true);
      c.draw_polyline(pts, hex("b06bff"), 9, true);
    }
    h.monster_rig().draw(c, h.monster_sheet(), 1, frac(1.3 * t), thief + Vec2{0, 70}, 170,
                         float(0.1 * std::sin(2 * t)), 1, Style::WHITE, true);
  }
  // The blackout.
  if (t >= BLACKOUT) {
    double k = ramp(BLACKOUT, 6.2, t);
    veil(c, hex("040716").with_alpha(float(0.72 * k)));
    veil(c, hex("ff2440").with_alpha(float((0.14 + 0.12 * std::sin(14 * t)) * k)));
    // The warning grows to full size within 0.18 s of the blackout.
    float pop = float(std::min(1.0, (t - BLACKOUT) / 0.18));
    shout(c, "!", {270, 330}, 150 * pop, hex("ff5b6e"));
    c.box({30, 430, 480, 96}, hex("1a0610d0"), 20, hex("ff5b6e"), 4, 4);
    // Skips the words while pop is tiny, when their size would be close to zero.
    if (pop > 0.1f)
      c.text(pick("停电啦！电源被偷走了！", "Blackout! The power's been stolen!", "停電だ！電源が盗まれた！"), 270, 478,
             38 * pop, hex("ffe1e5"), 3);
  }
}

// The pod carried up through the girders by two monsters.
void rescue(Deck& c, double t, SceneHost& h) {
  double s = t - RESCUE;
  Prologue::starfield(c, hex("0a1440"), t, 2.2f);
  if (TextureRef sky = Prologue::art(c, "lunar_field"))
    Prologue::scene(c, sky, {448, 462, 433, 858}, {270, float(700 + 80 * s)}, 620, hex("7c8fd0a0"));
  // Girders rushing down past both sides.
  for (float side : {-1.0f, 1.0f}) {
    // x0 is the outer edge and x1 the inner one: 0 and 70 on the left, 540 and 470 on the right.
    float x0 = side < 0 ? 0 : 540, x1 = side < 0 ? 70 : 470;
    c.quad({x0, c.frame.y}, {x1, c.frame.y}, {x1, c.frame.bottom()}, {x0, c.frame.bottom()}, hex("1d2a55"));
    for (int k = -1; k < 8; ++k) {
      // Braces stand 150 apart and wrap at 1200, eight spacings, so the falling pattern repeats
      // without a gap.
      float y = float(std::fmod(k * 150 + s * 1100, 1200.0)) - 120;
      c.line({x0, y}, {x1, y + 60}, hex("54689e"), 10);
      c.line({x0, y + 60}, {x1, y}, hex("3b4c80"), 8);
      c.line({x0, y}, {x1, y}, hex("7b8fc6"), 6);
    }
    c.line({x1, c.frame.y}, {x1, c.frame.bottom()}, hex("8aa0dc"), 8);
  }
  // Debris flying outward.
  for (int i = 0; i < 18; ++i) {
    // Each piece has its own phase, so debris leaves the middle in a steady stream; alpha 1 - q
    // fades it out before it starts over.
    double q = frac(s * 0.9 + i * 0.137);
    float a = float(i * 2.39);
    Vec2 p = Vec2{270, 420} + Vec2{std::cos(a), std::sin(a)} * float(40 + 520 * q);
    float r = float(5 + 9 * q + (i % 3) * 3);
    c.gem(p, r, hex("8fa3d8").with_alpha(float(1 - q)), float(6 * s + i), 3);
  }
  // Starts at 1040, below the canvas, and eases up over 1.5 s: 1040 - 650 - 60 = 330. The last
  // term keeps it drifting upwards until the cut.
  float y = float(1040 - 650 * ramp(0, 1.5, s) - 40 * s);
  Vec2 pod_at{270, y};
  for (int k = 0; k < 3; ++k) {
    double q = frac(s * 1.4 + k / 3.0);
    ring(c, pod_at, float(150 + 220 * q), PINK.with_alpha(float(0.6 * (1 - q))), 5);
  }
  Vec2 m1{150, y - 290 + float(10 * std::sin(5 * t))}, m2{390, y - 300 + float(10 * std::sin(5 * t + 1))};
  for (Vec2 m : {m1, m2}) {
    // Cables go down before the pod and monsters, which are drawn over their ends. The factor 0.3
    // brings them together at the pod's top.
    c.line(m + Vec2{0, -10}, pod_at + Vec2{(m.x - 270) * 0.3f, -150}, INK, 9);
    c.line(m + Vec2{0, -10}, pod_at + Vec2{(m.x - 270) * 0.3f, -150}, PINK, 5);
  }
  pod(c, pod_at, 0.62f, "crew_gold_gasp", t, true);
  h.monster_rig().draw(c, h.monster_sheet(), 1, frac(1.5 * t), m1, 150, -0.1f, 1, Style::WHITE, false);
  h.monster_rig().draw(c, h.monster_sheet(), 1, frac(1.5 * t + 0.4), m2, 150, 0.1f, 1, Style::WHITE, true);
}

// The video call: headquarters, then the heroine woken in her bunk.
void transmission(Deck& c, double t) {
  // One function serves two shots, and s restarts at the cut so each has its own table of picture
  // changes.
  bool hq = t < WAKE;
  double s = hq ? t - CALL : t - WAKE;
  static constexpr double HQ_AT[6] = {0.11, 0.29, 0.53, 0.84, 1.17, 1.58};
  static constexpr int HQ_CELL[7] = {0, 3, 1, 4, 1, 2, 2};
  static constexpr double SPARK_AT[6] = {0.1, 0.21, 0.43, 0.55, 0.68, 1.04};
  static constexpr int SPARK_CELL[7] = {1, 2, 3, 2, 3, 4, 5};
  const double* at = hq ? HQ_AT : SPARK_AT;
  const int* cells = hq ? HQ_CELL : SPARK_CELL;
  // k counts the change times already passed, so there is one more cell than there are times. At s
  // = 0.6 the headquarters shot has passed three, and HQ_CELL[3] shows cell 4.
  int k = 0;
  while (k < 6 && s >= at[k]) ++k;
  int shown = cells[k];
  // The lively cells get a wider frame and brighter rays.
  bool action = hq ? shown == 2 : shown >= 4;
  Color tone = hq ? hex("ffd84a") : hex("ff9a3c");
  c.box(c.frame, hq ? hex("0d1c4a") : hex("22143a"), 0);
  Prologue::rays(c, {270, 440}, tone.with_alpha(action ? 0.22f : 0.1f), 120, float(0.4 * t));
  Vec2 shake{};
  if (!hq && shown >= 4) {
    // 0.68 is the entry of SPARK_AT that brings up cell 4, so the shake starts with the wake-up
    // picture. Keep the two equal.
    float kk = float(1 - ramp(0, 0.5, s - 0.68));
    shake = Vec2{float(std::sin(77 * t)), float(std::cos(91 * t))} * (9 * kk);
  }
  float wobble = float(0.012 * std::sin(2.3 * t));
  float w = 430 + (action ? 54 : 0);
  Vec2 mid = Vec2{270, 440} + shake;
  Rect frame{mid.x - w / 2, mid.y - 230, w, 460};
  c.box(frame.grow(10), INK, 28);
  c.box(frame.grow(4), tone, 24);
  c.box(frame, hex("132a5c"), 20);
  if (TextureRef sheet = Prologue::art(c, hq ? Prologue::HQ_SHEET : Prologue::SPARK_SHEET)) {
    // The tilt is meant for the portrait alone; the saved transform is put back so the bars and
    // text after it stay level.
    Transform2D before = c.draw_transform();
    c.draw_set_transform(mid, wobble);
    // Drawn around the origin, because the transform has already moved that to the middle of the
    // frame.
    c.draw_texture_rect_region(sheet, {-210, -210, 420, 420}, cell(shown));
    c.draw_set_transform_matrix(before);
  }
  // The speaker's bars above and below the picture.
  c.box({frame.x - 16, frame.y - 34, frame.w + 32, 30}, tone, 12, INK, 3);
  c.box({frame.x - 16, frame.bottom() + 6, frame.w + 32, 30}, tone, 12, INK, 3);
  if (hq) {
    for (int i = 0; i < 23; ++i) {
      // 23 lines spaced 20 apart fill exactly the 460 of the frame's height, so the scan lines
      // roll round without a jump.
      float y = frame.y + float(std::fmod(i * 20 + s * 60, 460.0));
      c.line({frame.x + 6, y}, {frame.right() - 6, y}, Color(0.6f, 0.9f, 1, 0.08f), 2);
    }
    for (int i = 0; i < 9; ++i) {
      float level = float(0.3 + 0.7 * std::fabs(std::sin(11 * t + i * 1.9)));
      float hgt = 8 + 34 * level;
      c.box({frame.right() - 120 + i * 12.0f, frame.bottom() - 14 - hgt, 8, hgt}, hex("8cff9a"), 3);
    }
  } else if (shown < 4) {
    for (int i = 0; i < 3; ++i) {
      // The three letters are a third of a cycle apart, each rising and fading before it starts
      // again.
      double q = frac(s * 0.9 + i / 3.0);
      c.text(i == 0 ? "Z" : "z", float(330 + 40 * q + 20 * i), float(330 - 150 * q), float(30 + 16 * i),
             MILK.with_alpha(float(1 - q)), 2);
    }
  } else {
    Prologue::rays(c, mid, Color(1, 0.95f, 0.7f, 0.3f), 160, float(3 * t));
    shout(c, "!!", Vec2{400, 250} + shake, 84, hex("ff6b4a"));
  }
  // Name plate at the top left.
  Rect plate{24, 96, 270, 56};
  c.box(plate, hex("0b1d44e8"), 16, tone, 3, 4);
  c.disk({plate.x + 28, plate.center().y}, 9, hq ? hex("ff5b6e") : tone);
  std::string name = hq ? pick("月港总部 · 调度台", "Moon Port HQ · Dispatch", "月港本部・指令室")
                        : pick("火花姐 · 凌晨 3:12", "Spark · 3:12 a.m.", "スパーク・午前3時12分");
  c.text(name, plate.x + 48, plate.center().y, 22, MILK, 0, -1);
}

// Lift-off from the moon field with the heroine leaping aboard.
void launch(Deck& c, double t) {
  double s = t - LAUNCH;
  Rect f = c.frame;
  c.draw_polygon({f.pos(), {f.right(), f.y}, {f.right(), f.bottom()}, {f.x, f.bottom()}},
                 {hex("2f7ef0"), hex("2f7ef0"), hex("9fe0ff"), hex("9fe0ff")});
  if (TextureRef sky = Prologue::art(c, "lunar_field"))
    Prologue::scene(c, sky, {448, 462, 433, 858}, {270, float(760 + 260 * s)}, 760, hex("ffffffc0"));
  // The ground sinks as the shot runs, at the same 260 a second as the backdrop, which suggests a
  // rising camera.
  float ground = float(812 + 260 * s);
  c.oval({270, ground + 160}, 460, 190, hex("c6d2ec"));
  c.oval({270, ground + 150}, 430, 160, hex("e6eefc"));
  // Lift-off starts at 0.81 s and is complete at 1.43 s, the length of the shot, so the pod ends
  // near y -128, off the top.
  double lift = ramp(0.81, 1.43, s);
  float scale = float(0.62 * (1 - 0.6 * lift));
  Vec2 p{318, float(560 - 860 * lift + 120 * s)};
  if (s >= 0.81) {
    Prologue::rays(c, p + Vec2{0, 150 * scale}, Color(1, 0.96f, 0.75f, 0.2f), 80, float(2 * t));
    for (int i = 0; i < 9; ++i) {
      // Nine puffs, each a ninth of a cycle behind the last, make a steady exhaust that spreads
      // sideways as it falls.
      double q = frac(s * 3 + i / 9.0);
      Vec2 puff = p + Vec2{float((i - 4) * 9 * q), float(130 * scale + 260 * q)};
      c.disk(puff, float((18 + 30 * q) * (0.6 + scale)), Color(1, 1, 1, float(0.8 * (1 - q))));
    }
  }
  for (int i = 0; i < 12; ++i) {
    double q = ramp(0.81, 1.4, s);
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    Vec2 smoke{306 + side * float(40 + 220 * q + 18 * i), ground - float(8 * (i % 3))};
    // Alpha is multiplied by q, so no smoke shows before lift-off, and by a closing ramp that
    // clears it by the cut.
    c.disk(smoke, float(26 + 20 * q + 4 * (i % 4)), Color(0.95f, 0.97f, 1, float(0.85 * q * (1 - ramp(1.2, 1.43, s)))));
  }
  pod(c, p, scale, "crew_gold_gasp", t, true);
}

// The pod round the globe, then the title.
void orbit(Deck& c, double t, PrologueHost& h) {
  double s = t - ORBIT;
  Prologue::starfield(c, hex("071334"), t, 3.2f);
  Vec2 mid{270, 430};
  c.glow(mid, 330, hex("4aa8ff"));
  if (TextureRef globe = h.globe_picture()) c.draw_texture_rect(globe, {mid.x - 274, mid.y - 274, 548, 548});
  const float R = 331, squash = 0.38f;
  // The ring leans, so the pod's path ends high on the right and in sight.
  const float lean = -0.45f, cl = std::cos(lean), sl = std::sin(lean);
  auto on_ring = [&](double a) {
    // The circle is flattened to 0.38 of its height first and leaned afterwards; the other way
    // round the ellipse would not tilt.
    Vec2 q{float(std::cos(a)) * R, float(std::sin(a)) * R * squash};
    return mid + Vec2{q.x * cl - q.y * sl, q.x * sl + q.y * cl};
  };
  for (int i = 0; i < 60; ++i) c.disk(on_ring(i * 2 * M_PI / 60 + 0.2 * s), 2.6f, Color(0.7f, 0.9f, 1, 0.55f));
  // The angle runs down from 1.83 to -0.52 radians in 1.5 s, from the low front of the ring to its
  // upper right.
  double angle = 1.83 + (-0.52 - 1.83) * ramp(0, 1.5, s);
  for (int i = 22; i >= 1; --i) {
    // The angle is falling, so places already passed lie at larger values. Going from 22 to 1
    // draws the faint far dots first and the bright near ones over them.
    double back = angle + 0.05 * i;
    c.disk(on_ring(back), float(9 - 0.3 * i), GOLD.with_alpha(float(0.75 * (1 - i / 23.0))));
  }
  // Nearer (lower on the ring) it looks larger.
  pod(c, on_ring(angle), float(0.3 + 0.08 * std::sin(angle)), "crew_gold_gasp", t, false);
  if (s >= 0.59) {
    double k = ramp(0.59, 1.1, s);
    veil(c, hex("06102ab0").with_alpha(float(0.6 * k)));
    // The title rises 90 units into place, from 642 to 552, while it fades in.
    float y = float(552 + 90 * (1 - k));
    const std::string& l = Lang::lang();
    float size = l == "en" ? 54 : l == "ja" ? 73 : 78;
    c.text("Brindlemark", 270, y + 7, size, PEACH.with_alpha(float(k)));
    c.text("Brindlemark", 270, y, size, GOLD.with_alpha(float(k)), 3);
    Rect plate{70, y + 62, 400, 62};
    c.box(plate, hex("0b1d44e0").with_alpha(float(0.9 * k)), 22, GOLD.with_alpha(float(0.8 * k)), 2, 4);
    c.text(pick("Quorvane 营 救", "Quorvane Rescue", "Quorvaneを救え！"), 270, plate.center().y, l == "en" ? 26 : 34,
           MILK.with_alpha(float(k)), 3);
    for (int i = 0; i < 12; ++i) {
      float a = float(i * 2 * M_PI / 12 + 1.3 * s);
      Vec2 g = plate.center() + Vec2{std::cos(a) * 232, std::sin(a) * 56};
      c.gem(g, float(9 + 3 * std::sin(5 * t + i)), GOLD.with_alpha(float(k)), float(2 * t), 4);
    }
  }
}

void wipes(Deck& c, double t) {
  for (double cut : Prologue::CUTS) {
    if (t < cut - 0.146 || t > cut + 0.135) continue;
    // The band's trip lasts 0.146 + 0.135 = 0.281 s. At the cut itself k is about 0.52, so it is
    // near the middle of the frame when the picture changes.
    double k = (t - (cut - 0.146)) / 0.281;
    float x = float(c.frame.x - 260 + (c.frame.w + 520) * k);
    wipe_band(c, x, Color(1, 1, 0.96f, 0.92f), GOLD, 220);
  }
}

}  // namespace

void Prologue::draw(PrologueHost& h, Deck& c) const {
  double t = clock.t;
  // Each test gives only the shot's upper bound, so the order must follow time. A waiting film and
  // the splash stay on the logo whatever the clock says.
  if (waiting || is_short_ || t < STATION) {
    logo(c, t, waiting);
  } else if (t < RESCUE) {
    station(c, t, h);
  } else if (t < CALL) {
    rescue(c, t, h);
  } else if (t < LAUNCH) {
    transmission(c, t);
  } else if (t < ORBIT) {
    launch(c, t);
  } else {
    orbit(c, t, h);
  }
  if (waiting) {
    // The prompt pulses on the deck's clock, because the film's own clock is stopped until the
    // tap.
    float a = float(0.65 + 0.35 * std::sin(4 * c.clock));
    c.text(pick("轻点开始", "Tap to start", "タップして開始"), 270, 802, 23, MILK.with_alpha(a), 2);
    return;
  }
  // Drawn last so the band lies over both the old and the new shot.
  if (!is_short_) wipes(c, t);
}

void Prologue::controls(SceneHost& h, Deck& ui) const {
  if (waiting) return;
  double t = clock.t;
  // 15.36 is also where subtitle_at stops returning lines.
  if (h.subtitles_on() && !is_short_ && t >= STATION && t < 15.36) {
    std::string line;
    if (own_caption_at(t)) {
      line = pick("是谁在偷电？！", "Who's stealing the power?!", "誰が電気を盗んでるの？！");
    } else if (const char* id = subtitle_at(t); *id) {
      line = h.line_words(id);
    }
    // A line the table lacks has no text: its window shows nothing rather than an empty box.
    if (!line.empty()) {
      ui.box({27, 811, 486, 80}, hex("07132ee0"), 22, hex("6fb6ff80"), 2, 4);
      // The line is measured at 28 and shrunk to fit 447 units, but not below 14.
      float size = caption_size(natural_width(ui, line, 28), 28, 447, 14, 28);
      ui.text(line, 270, 851, size, MILK, 2);
    }
  }
  if (!is_short_) ui.bar({32, 925, 476, 8}, t / END, GOLD);
}

void Prologue::scene(Deck& c, const TextureRef& src, Rect region, Vec2 center, float w, Color modulate) {
  // The negated tests also reject NaN, and a region of zero width is turned away before the
  // division below.
  if (!src || !(region.w > 0) || !(w > 0)) return;
  // Keeps the region's proportions: 433 by 858 drawn 620 wide comes out about 1228 high.
  float h = w * region.h / region.w;
  c.draw_texture_rect_region(src, {center.x - w / 2, center.y - h / 2, w, h}, region, modulate);
}

void Prologue::rays(Deck& c, Vec2 p, Color col, float rad, float spin) {
  for (int i = 0; i < 28; ++i) {
    float a = float(i * 2 * M_PI / 28 + spin);
    // n is d turned by a right angle and gives each ray its width at the far end.
    Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    // The start radius swings between 0.43 and 1.57 times rad, so the inner edge looks ragged
    // rather than a clean circle.
    Vec2 from = p + d * (rad * float(1 + 0.57 * std::sin(4 * i + spin)));
    Vec2 far = p + d * 1410.0f;
    c.draw_colored_polygon({from, far + n * 14, far - n * 29}, col);
  }
}

void Prologue::starfield(Deck& c, Color color, double time, float drift) {
  Rect f = c.frame;
  c.box(f, color, 0);
  const double golden = 0.6180339887;
  for (int i = 0; i < 96; ++i) {
    // Steps of the golden ratio spread the depths evenly between 0 and 1 without a random source,
    // so each star keeps its depth from frame to frame.
    double depth = frac(i * golden);
    float x = f.x + float(std::fmod(i * 428.6, double(f.w)));
    // Deeper values fall faster and are drawn brighter and larger, which gives parallax. The
    // remainder wraps a star from the bottom edge back to the top.
    float y = f.y + float(std::fmod(i * 497.13 + time * 32 * drift * (0.32 + depth), double(f.h)));
    float a = float(0.45 + 0.4 * std::sin(3.1 * time + i * 1.7));
    Color col = MINT.with_alpha(a * float(0.5 + 0.5 * depth));
    if (i % 9 == 0) {
      c.gem({x, y}, float(3 + 4 * depth), col, 0, 4);
    } else {
      // Streaks lengthen with drift, so a faster field also looks faster.
      float len = float(1.5 + 2.5 * depth + 7 * drift * depth);
      c.line({x, y - len}, {x, y + len}, col, float(1 + depth));
    }
  }
}

TextureRef Prologue::art(Deck& c, const std::string& key) {
  // The table belongs to the deck and is shared, so c.tex must be set before any picture is asked
  // for.
  auto& table = *c.tex;
  if (auto it = table.find(key); it != table.end()) return it->second;
  // Missing art is remembered as missing, so the file system is asked once.
  TextureRef t;
  // .png is tried first; .webp is used only if that gave no texture.
  for (const char* ext : {".png", ".webp"})
    if (!t && files::data_exists("art/" + key + ext)) t = Texture::load(files::data_path("art/" + key + ext));
  table[key] = t;
  return t;
}

}  // namespace qv
