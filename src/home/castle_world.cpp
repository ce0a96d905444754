/*
 * Paints the town for building levels 0 to 6 out of cut-outs from one atlas picture: a crash site
 * at 0, a camp from 1 to 3, a city from 4 on. draw() stores the clock and the frame, then paints
 * back to front: sky, one of the three scenes, optional weather, a dark foot and a short
 * celebration burst. Each scene sets ratio and offset before it places atlas pieces, and code that
 * borrows them for one piece puts them back. Motion is computed from the stored time alone, so no
 * animation state builds up between frames.
 */
#include "home/castle_world.h"

#include <algorithm>
#include <cmath>

#include "home/castle_atlas.h"
#include "home/home_text.h"
#include "kit/style.h"

namespace qv {

namespace {

using home_text::frac;
using namespace castle_atlas;

const Color HONEY = Color::rgb(0xffc25a);
const Color BLUE = Color::rgb(0x62c8ff);
const Color NIGHT = Color::rgb(0x040c24);

double sstep(double a, double b, double x) { return Style::smoothstep(a, b, x); }

// The sky sheet's bands (pixels of art/lunar_field.png, 1760 x 1320).
constexpr Rect STARS{0, 0, 1300, 470};  // left of the sheet's own planet
constexpr Rect HORIZON_L{0, 420, 968, 180};
constexpr Rect HORIZON_R{968, 420, 792, 180};
constexpr Rect GROUND{0, 560, 1760, 300};
constexpr Vec2 PLANET{1580, 150};
constexpr float PLANET_R = 112;

}  // namespace

// The clamp means that levels below 0 share the first name and levels above 6 the last.
std::string CastleWorld::camp(int64_t lv) { return CAMPS[std::clamp<int64_t>(lv, 0, 6)]; }

// Repeats the scale and offset that city() sets, so it works without a prior draw(); change both
// together or the windows leave their walls. A bad index gives a point far off the screen.
Vec2 CastleWorld::window_at(int i) {
  if (i < 0 || i > 3) return {-1000, -1000};
  return WINDOWS[i] * (540.0f / ATLAS.x) + Vec2{0, 121};
}

// The corners are atlas pixels and serve twice, as the outline on screen and as the texture area.
// ratio and offset must already be set for the piece. A missing atlas or fewer than three corners
// draws nothing.
void CastleWorld::skin(Style& c, std::span<const Vec2> corners) {
  TextureRef atlas = c.lookup(std::string("castle_atlas"));
  if (!atlas || corners.size() < 3) return;
  std::vector<Vec2> pts, uv;
  pts.reserve(corners.size());
  uv.reserve(corners.size());
  for (Vec2 p : corners) {
    pts.push_back(at(p));
    uv.push_back({p.x / ATLAS.x, p.y / ATLAS.y});
  }
  c.draw_colored_polygon(pts, Style::WHITE, uv, atlas);
}

void CastleWorld::light(Style& c, Vec2 p, float r, Color col, float amp) {
  if (amp <= 0) return;
  c.glow(p, r, col.with_alpha(0.78f * amp));
  c.disk(p, 1.9f, Color(1, 1, 1, 0.92f * amp));
}

// A four-pointed twinkle. The size swings between 0.09 and 0.95 of s, and p.x shifts the phase so
// that neighbours do not blink together. With s at 0, as for a fully faded mote in atmosphere(),
// it returns early.
void CastleWorld::pulse(Style& c, Vec2 p, float s) {
  float f = float(s * (0.52 + 0.43 * std::cos(4 * t + 0.17 * p.x)));
  if (f <= 0) return;
  Color w(1, 1, 1, std::min(1.0f, f));
  c.line(p - Vec2{6 * f, 0}, p + Vec2{6 * f, 0}, w, 2);
  c.line(p - Vec2{0, 9 * f}, p + Vec2{0, 9 * f}, w, 2);
  c.disk(p, 2.4f * f, w);
}

void CastleWorld::draw(Style& c, int64_t lv, const std::vector<int64_t>& team, double time, double elapsed,
                       int style) {
  // These members must be set before anything is painted, since the helpers read them instead of
  // taking parameters.
  t = time;
  flash = elapsed;
  frame = c.frame;
  lv = std::clamp<int64_t>(lv, 0, 6);
  sky(c, lv);
  if (lv == 0)
    crash(c);
  else if (lv <= 3)
    camp_site(c, lv);
  else
    city(c, lv, team);
  atmosphere(c, std::clamp(style, 0, 3));
  Rect f = frame;
  // Darkens from clear at y 459 to 0.92 at 557; the next strip goes on at the same 0.92, so no
  // seam shows. It comes after the weather, which is dimmed with the scene, and before the burst,
  // which is not.
  c.draw_polygon({Vec2{f.x, 459}, Vec2{f.right(), 459}, Vec2{f.right(), 557}, Vec2{f.x, 557}},
                 {NIGHT.with_alpha(0), NIGHT.with_alpha(0), NIGHT.with_alpha(0.92f), NIGHT.with_alpha(0.92f)});
  c.draw_colored_polygon({Vec2{f.x, 557}, Vec2{f.right(), 557}, Vec2{f.right(), 577}, Vec2{f.x, 577}},
                         NIGHT.with_alpha(0.92f));
  // The last gem of burst() starts before 0.36 s and lives 0.98 s, so all is over by 1.34 and the
  // cut-off at 1.6 clips nothing.
  if (flash < 1.6) burst(c);
}

void CastleWorld::sky(Style& c, int64_t lv) {
  Rect f = frame;
  c.draw_colored_polygon({f.pos(), Vec2{f.right(), f.y}, Vec2{f.right(), f.bottom()}, Vec2{f.x, f.bottom()}},
                         Color::hex("081638e6"));
  TextureRef s = c.lookup(std::string("lunar_field"));
  if (s) {
    c.draw_texture_rect_region(s, {f.x, 56, f.w, 379}, STARS);
    if (lv >= 4) {
      ratio = 1;
      offset = {0, 0};
      if (TextureRef a = c.lookup(std::string("castle_atlas")))
        c.draw_texture_rect_region(a, {f.x, 119, f.w, 283}, {SKY_BAND.x, SKY_BAND.y, SKY_BAND.w, SKY_BAND.h});
    }
    // The split matches the source: 968 of 1760 sheet pixels is 0.55 of the width and 792 is 0.45.
    // Both halves thus get the same horizontal scale and the mountains meet at the join.
    Rect left{f.x, 327, f.w * 0.55f, 136}, right{f.x + f.w * 0.55f, 327, f.w * 0.45f, 136};
    if (lv < 4) {
      c.draw_texture_rect_region(s, left, HORIZON_L);
      c.draw_texture_rect_region(s, right, HORIZON_R);
    } else {
      // The town's sky is another picture's: the horizon's own strip of sky fades in
      // over it instead of ending in an edge above the mountains.
      Color haze = Color::hex("142a5d");  // the horizon picture's own sky at its top
      c.draw_polygon({Vec2{f.x, 287}, Vec2{f.right(), 287}, Vec2{f.right(), 327}, Vec2{f.x, 327}},
                     {haze.with_alpha(0), haze.with_alpha(0), haze.with_alpha(0.7f), haze.with_alpha(0.7f)});
      horizon(c, s, left, HORIZON_L);
      horizon(c, s, right, HORIZON_R);
    }
  }
  Color deep = Color::hex("0a1a44");
  // Two gradients that meet at y 331 with equal alpha, 0.55, form one soft dark band behind the
  // skyline.
  c.draw_polygon({Vec2{f.x, 229}, Vec2{f.right(), 229}, Vec2{f.right(), 331}, Vec2{f.x, 331}},
                 {deep.with_alpha(0), deep.with_alpha(0), deep.with_alpha(0.55f), deep.with_alpha(0.55f)});
  c.draw_polygon({Vec2{f.x, 331}, Vec2{f.right(), 331}, Vec2{f.right(), 359}, Vec2{f.x, 359}},
                 {deep.with_alpha(0.55f), deep.with_alpha(0.55f), deep.with_alpha(0), deep.with_alpha(0)});
  if (s) c.draw_texture_rect_region(s, {f.x, 457, f.w, 100}, GROUND);
  if (lv >= 4) return;

  // The planet, the fixed stars and the supply ship.
  Vec2 pc = lv == 3 ? Vec2{103, 182} : Vec2{438, 182};
  // At level 3 the third camp piece covers roughly x 325 to 485 and reaches up to y 139, which
  // would hide a planet at (438, 182); hence the other centre.
  c.glow(pc, 73, BLUE.with_alpha(0.55f));
  if (s) {
    // Cuts a round planet from the sheet with a 40-sided polygon: radius 112 in the picture maps
    // to 53 on screen.
    std::vector<Vec2> pts, uv;
    for (int k = 0; k < 40; ++k) {
      double a = 2 * M_PI * k / 40;
      Vec2 d{float(std::cos(a)), float(std::sin(a))};
      pts.push_back(pc + d * 53);
      uv.push_back({(PLANET.x + d.x * PLANET_R) / 1760.0f, (PLANET.y + d.y * PLANET_R) / 1320.0f});
    }
    c.draw_colored_polygon(pts, Style::WHITE, uv, s);
  } else {
    c.disk(pc, 53, Style::CYAN);
  }
  c.draw_arc(pc, 53, float(-2.6), float(-0.9), 16, Color::rgb(0xbff6ff, 0.8f), 3, true);
  for (int j = 0; j < 36; ++j) {
    // Positions depend only on j, so the stars keep their places from frame to frame while their
    // size varies with t. Multiples of an irrational-like step scatter them without visible rows.
    Vec2 p{float(frame.x + frac(j * 0.6180339) * frame.w), float(70 + frac(j * 0.4142 + 0.13) * 250)};
    c.disk(p, float(1 + 0.54 * std::sin(1.7 * t + j)), Color(0.9f, 0.95f, 1, 0.8f));
    if (j % 9 == 0) pulse(c, p, 0.78f);
  }
  // One crossing takes about 20 s, and at t = 0 the ship is already 0.12 of the way along.
  double u = frac(0.12 + 0.049 * t);
  Vec2 ship = Vec2{-50, 238} + (Vec2{589, 161} - Vec2{-50, 238}) * float(u);
  c.line(ship - Vec2{60, -7}, ship - Vec2{8, -1}, Color::rgb(0xffe2a0, 0.35f), 4);
  light(c, ship + Vec2{-28, 4}, 14, HONEY, 0.8f);
  // The ship needs its own scale and origin, so the current pair is saved here and restored once
  // skin() is done.
  Vec2 keep_off = offset;
  float keep_ratio = ratio;
  ratio = 0.73f;
  offset = ship - SHIP_CENTER * ratio;
  skin(c, SHIP);
  offset = keep_off;
  ratio = keep_ratio;
  c.oval({270, 470}, 250, 22, Color::hex("02081c70"));
}

void CastleWorld::horizon(Style& c, const TextureRef& sheet, Rect to, Rect from) {
  constexpr float FADE = 16;  // sheet rows of sky above the highest peak
  // The height on screen of the 16 fading rows: for a 136 high target and 180 source rows it is
  // about 12.
  float cut = to.h * FADE / from.h;
  c.draw_texture_rect_region(sheet, {to.x, to.y + cut, to.w, to.h - cut}, {from.x, from.y + FADE, from.w, from.h - FADE});
  float u0 = from.x / 1760.0f, u1 = from.right() / 1760.0f, v0 = from.y / 1320.0f, v1 = (from.y + FADE) / 1320.0f;
  Color clear(1, 1, 1, 0), solid = Style::WHITE;
  // This strip ends at the row where the solid part above begins, with full alpha there, so the
  // two join without a line.
  c.draw_polygon({to.pos(), Vec2{to.right(), to.y}, Vec2{to.right(), to.y + cut}, Vec2{to.x, to.y + cut}},
                 {clear, clear, solid, solid}, {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}}, sheet);
}

void CastleWorld::crash(Style& c) {
  ratio = 1.11f;
  offset = Vec2{14, 478} - Vec2{0, 1273} * ratio;
  skin(c, POD);
  for (int plume = 0; plume < 2; ++plume) {
    Vec2 base = at(plume == 0 ? Vec2{150, 1110} : Vec2{300, 1100});
    for (int k = 0; k < 7; ++k) {
      // Seven puffs spaced by 0.146, close to a seventh, keep the smoke nearly even; the second
      // plume runs half a cycle apart. Each puff is fully transparent when it wraps back to the
      // base.
      double q = frac(0.49 * t + 0.146 * k + 0.5 * plume);
      Vec2 p = base + Vec2{float(14 * std::sin(3 * q + plume)), float(-92 * q)};
      c.disk(p, float(8 + 18 * q), Color(0.62f, 0.68f, 0.8f, float(0.42 * (1 - q))));
    }
  }
  light(c, at({240, 1200}), 34, Color::rgb(0xff8a3c), float(0.6 + 0.4 * std::sin(6 * t)));
  pulse(c, at({330, 1150}), 0.9f);
  double sweep = frac(0.56 * t);
  float y = at({0, 1090}).y + float(sweep) * (at({0, 1270}).y - at({0, 1090}).y);
  c.line({at({60, 0}).x, y}, {at({390, 0}).x, y}, Color::rgb(0x70f9ff, 0.5f), 2);
}

void CastleWorld::camp_site(Style& c, int64_t lv) {
  // Each level pins an atlas point on row 1265 to y 469, so the ground line stays put although
  // level 3 uses a smaller scale.
  if (lv == 3) {
    ratio = 0.84f;
    offset = Vec2{274, 469} - Vec2{799, 1265} * ratio;
  } else {
    ratio = 0.96f;
    offset = Vec2{245, 469} - Vec2{670, 1265} * ratio;
  }
  // The pieces meet at atlas columns 560, 700, 860 and 1050. The flat variants span the same
  // columns as the tall ones, so an unbuilt part leaves no gap.
  skin(c, CAMP_LEFT);
  if (lv >= 2)
    skin(c, CAMP_SECOND);
  else
    skin(c, CAMP_SECOND_FLAT);
  skin(c, CAMP_WORKSHOP);
  if (lv >= 3)
    skin(c, CAMP_THIRD);
  else
    skin(c, CAMP_THIRD_FLAT);
  skin(c, CAMP_RIGHT);
  if (lv < 3) c.icon(std::string("solar"), at({955, 1195}), 62 * ratio / 0.96f, float(0.1 * std::sin(1.7 * t)));
  // A console with bouncing level bars and the lamp.
  Vec2 console = at({640, 1240});
  c.box({console.x - 30, console.y - 26, 60, 30}, Color::hex("13284ee8"), 5, Style::INK, 2);
  for (int j = 0; j < 8; ++j) {
    float h = float(4 + 11 * std::fabs(std::sin(2.7 * t + 0.44 * j)));
    c.draw_colored_polygon({Vec2{console.x - 26 + 6.5f * j, console.y}, Vec2{console.x - 22 + 6.5f * j, console.y},
                            Vec2{console.x - 22 + 6.5f * j, console.y - h}, Vec2{console.x - 26 + 6.5f * j, console.y - h}},
                           j < 5 ? BLUE : HONEY);
  }
  light(c, at({780, 990}), 22, HONEY, float(0.6 + 0.34 * std::cos(2.45 * t)));
  // Dividing by 0.96 makes that scale the norm: the figure is drawn at 1 for levels 1 and 2 and at
  // 0.875 for level 3.
  welder(c, at({745, 1280}), ratio / 0.96f);
  if (lv >= 2) {
    pulse(c, at({630, 980}), 0.8f);
    light(c, at({630, 1010}), 18, BLUE, 0.7f);
    double q = frac(0.55 * t);
    c.draw_arc(at({630, 985}), float(8 + 30 * q), float(-2.6), float(-0.55), 14, BLUE.with_alpha(float(1 - q)), 2.5f, true);
  }
  if (lv == 3) {
    Vec2 b = at({955, 880});
    light(c, b, 20, HONEY, 0.9f);
    // Rings a third of a cycle apart; each grows from 6 to 39 while it fades out, so its restart
    // is not seen.
    for (int k = 0; k < 3; ++k) {
      double q = frac(0.84 * t + k / 3.0);
      c.draw_arc(b, float(6 + 33 * q), 0, float(2 * M_PI), 24, BLUE.with_alpha(float(0.8 * (1 - q))), 2, true);
    }
  }
}

void CastleWorld::city(Style& c, int64_t lv, const std::vector<int64_t>& team) {
  ratio = 540.0f / ATLAS.x;
  offset = {0, 121};
  if (lv >= 6) {
    skin(c, CITY_FULL);
  } else {
    if (lv == 4)
      skin(c, CITY_LOW);
    else
      skin(c, CITY_TOWER);
    // The camp's workshop stands again inside the unfinished city.
    Vec2 keep = offset;
    float keep_ratio = ratio;
    // Must be found while the city's scale still holds. Afterwards ratio and offset are changed so
    // that the workshop's own anchor lands on this point.
    Vec2 anchor = at(WORKSHOP_SEAT);
    ratio = keep_ratio * 0.73f;
    offset = anchor - WORKSHOP_ANCHOR * ratio;
    skin(c, CAMP_WORKSHOP);
    // The tank, lamps, smoke and tower below are placed with the city's scale again.
    offset = keep;
    ratio = keep_ratio;
    if (lv == 4) {
      Vec2 tank = at({930, 720});
      c.glow(tank, 40, Style::CYAN.with_alpha(0.6f));
      c.icon(std::string("tank"), tank, 64);
      c.line(at({880, 760}), at({760, 760}), Color::rgb(0x5a7aa8), 5);
    }
  }
  for (int i = 0; i < 4; ++i) {
    // The low and tower outlines leave out crew 3's observatory, so the fourth window has no wall
    // before level 6.
    if (i == 3 && lv < 6) continue;
    Vec2 w = window_at(i);
    // A window is lit when its index is among the ids in team; otherwise it is drawn dark with
    // shutters.
    bool lit = std::find(team.begin(), team.end(), int64_t(i)) != team.end();
    if (lit) {
      c.box({w.x - 9, w.y - 11, 18, 22}, Color::rgb(0xffd77a), 3, Style::INK, 2);
      c.glow(w, 22, HONEY.with_alpha(0.7f));
      pulse(c, w - Vec2{0, 20}, 0.7f);
      double q = frac(0.51 * t + 0.34 * i);
      // The puff reaches zero alpha exactly at 0.69, and the rest of the cycle is a pause.
      if (q < 0.69) c.disk(w - Vec2{0, float(12 + 22 * q)}, float(2.4 * (1 - q)), HONEY.with_alpha(float(1 - q / 0.69)));
    } else {
      c.box({w.x - 9, w.y - 11, 18, 22}, Color::rgb(0x1b2748), 3, Style::INK, 2);
      for (int s = 0; s < 3; ++s)
        c.line({w.x - 7, w.y - 6 + 6.0f * s}, {w.x + 7, w.y - 6 + 6.0f * s}, Color::rgb(0x4a5f86), 2);
      c.disk(w + Vec2{0, -15}, 2.2f, HONEY.with_alpha(0.8f));
    }
  }
  welder(c, at({470, 830}), 0.8f);
  double sweep = frac(0.4 * t);
  float y = 121 + float(sweep) * 424;
  c.line({0, y}, {540, y}, Color::rgb(0x70f9ff, 0.18f), 2);
  light(c, at({140, 520}), 16, BLUE, float(0.6 + 0.4 * std::sin(2.1 * t)));
  light(c, at({990, 520}), 16, Color::rgb(0x8dffb0), float(0.6 + 0.4 * std::sin(2.1 * t + 2)));
  light(c, at({300, 560}), 14, HONEY, float(0.6 + 0.4 * std::sin(2.1 * t + 4)));
  for (int k = 0; k < 3; ++k) {
    double q = frac(0.55 * t + k / 3.0);
    Vec2 p = at({700 + 20.0f * k, 430}) + Vec2{float(24 * q), float(-40 * q)};
    c.disk(p, float(5 + 9 * q), Color(0.8f, 0.86f, 0.96f, float(0.4 * (1 - q))));
  }
  if (lv >= 5) {
    Vec2 top = at(TOWER_TOP);
    // Changes 12 times a second and seeds the bend of the bolts, so they hold one shape for about
    // 0.08 s at any frame rate and then jump to another.
    int jitter = int(t * 12);
    for (int a = 0; a < 2; ++a) {
      std::vector<Vec2> bolt{top};
      Vec2 p = top;
      for (int k = 0; k < 5; ++k) {
        double r = frac(std::sin((jitter * 7 + k * 13 + a * 31) * 12.9898) * 43758.5453);
        p = p + Vec2{float((a ? 1 : -1) * (6 + 5 * r)), float(4 + 6 * r)};
        bolt.push_back(p);
      }
      c.draw_polyline(bolt, Color::rgb(0xbff8ff, 0.85f), 2, true);
    }
  }
  if (lv >= 6) {
    Vec2 centre = at({552, 150});
    for (int k = 0; k < 2; ++k) {
      // The two lights stay half a turn apart on a flat ellipse and go round in about 6.6 s.
      double a = 0.95 * t + M_PI * k;
      Vec2 p = centre + Vec2{float(std::cos(a) * 197 * ratio), float(std::sin(a) * 55 * ratio)};
      light(c, p, 12, HONEY, 0.9f);
    }
    for (Vec2 p : {Vec2{120, 300}, Vec2{950, 280}, Vec2{300, 180}, Vec2{800, 140}, Vec2{660, 60}}) pulse(c, at(p), 0.8f);
  }
}

void CastleWorld::welder(Style& c, Vec2 base, float s) {
  double cyc = frac(0.94 * t);
  // The arm rises between 0.29 and 0.78 of the cycle and drops between 0.81 and 0.99. lift is 0 at
  // both ends, so the cycle repeats without a jerk, and the sparks and closed eyes at its start
  // follow the blow.
  float lift = float(sstep(0.29, 0.78, cyc) - sstep(0.81, 0.99, cyc));
  Vec2 body = base + Vec2{-14 * s, -26 * s};
  c.box({body.x - 12 * s, body.y - 12 * s, 24 * s, 22 * s}, Color::rgb(0x8fa6c8), 5 * s, Style::INK, 2);
  c.box({body.x - 9 * s, body.y - 26 * s, 18 * s, 14 * s}, Color::rgb(0xb9cbe6), 4 * s, Style::INK, 2);
  bool closed = cyc < 0.14;
  for (int e = -1; e <= 1; e += 2) {
    Vec2 eye = body + Vec2{e * 4.0f * s, -19 * s};
    if (closed)
      c.line(eye - Vec2{2 * s, 0}, eye + Vec2{2 * s, 0}, Style::INK, 1.5f);
    else
      c.disk(eye, 1.8f * s, Style::CYAN);
  }
  Vec2 anvil = base + Vec2{14 * s, -8 * s};
  c.box({anvil.x - 10 * s, anvil.y - 4 * s, 20 * s, 8 * s}, Color::rgb(0x46587a), 2, Style::INK, 1.5f);
  Vec2 shoulder = body + Vec2{10 * s, -4 * s};
  // Negative angles point up because y grows downwards: -0.2 at rest, -1.5 or nearly upright at
  // full lift.
  double ang = -0.2 - 1.3 * lift;
  Vec2 head = shoulder + Vec2{float(std::cos(ang) * 18 * s), float(std::sin(ang) * 18 * s)};
  c.line(shoulder, head, Style::INK, 3);
  c.box({head.x - 5 * s, head.y - 4 * s, 10 * s, 8 * s}, Color::rgb(0xd2dcec), 2, Style::INK, 1.5f);
  if (cyc < 0.53) {
    double q = cyc / 0.53;
    light(c, anvil - Vec2{0, 4 * s}, 14 * s, HONEY, float(1 - q));
    for (int k = 0; k < 11; ++k) {
      double a = -M_PI / 2 + (k - 5) * 0.22;
      // The squared term acts as gravity. For the middle spark at s = 1, q = 0.5 gives -15 + 10,
      // or 5 above the anvil, and q = 1 gives 10 below it.
      Vec2 p = anvil + Vec2{float(std::cos(a) * 34 * q * s), float((std::sin(a) * 30 * q + 40 * q * q) * s)};
      c.disk(p, float(1.8 * (1 - q) * s + 0.3), HONEY.with_alpha(float(1 - q)));
    }
  }
}

// The levels add up: 1 has rising motes, 2 adds two aurora ribbons, 3 adds falling stars too.
void CastleWorld::atmosphere(Style& c, int style) {
  Rect f = frame;
  if (style >= 1) {
    for (int k = 0; k < 22; ++k) {
      double q = frac(0.108 * t + 0.473 * k);
      float x = float(f.x + frac(k * 0.382) * f.w + 14 * std::sin(2 * t + k));
      float y = float(504 - (504 - 123) * q);
      // Zero at both ends of the climb, which hides the jump from the top back to the bottom.
      float b = float(std::sin(M_PI * q));
      Color col = k % 2 ? BLUE : HONEY;
      c.glow({x, y}, 12, col.with_alpha(0.7f * b));
      c.disk({x, y}, 3.2f, col.lightened(0.4f).with_alpha(b));
      pulse(c, {x, y - 8}, 0.62f * b);
    }
  }
  if (style >= 2) {
    for (int band = 0; band < 2; ++band) {
      Color col = band == 0 ? Color::rgb(0x5dffc8) : Color::rgb(0xb68cff);
      float y0 = band == 0 ? 139 : 158;
      for (int k = 0; k < 40; ++k) {
        // The right edge of a strip uses the same formula as the left edge of the next, so the 40
        // pieces form an unbroken ribbon.
        float xa = f.x + f.w * k / 40.0f, xb = f.x + f.w * (k + 1) / 40.0f;
        float ya = y0 + float(14 * std::sin(0.018 * xa + 0.9 * t + band * 2));
        float yb = y0 + float(14 * std::sin(0.018 * xb + 0.9 * t + band * 2));
        c.draw_polygon({Vec2{xa, ya}, Vec2{xb, yb}, Vec2{xb, yb - 59}, Vec2{xa, ya - 59}},
                       {col.with_alpha(0.32f), col.with_alpha(0.32f), col.with_alpha(0), col.with_alpha(0)});
      }
    }
  }
  if (style >= 3) {
    for (int k = 0; k < 4; ++k) {
      double q = frac(0.61 * t + 0.27 * k);
      Vec2 start{float(f.x + f.w * (0.45 + 0.16 * k)), float(90 + 30 * k)};
      Vec2 p = start + Vec2{-144, 119} * float(q);
      float b = float(std::sin(M_PI * q));
      // The tail points against the direction of flight, (-144, 119), so changing one means
      // changing the other.
      c.line(p, p + Vec2{36, -30}, Color(1, 1, 1, 0.5f * b), 2);
      c.disk(p, 2.6f, HONEY.with_alpha(b));
    }
  }
}

void CastleWorld::burst(Style& c) {
  Vec2 o{268, 323};
  double e = flash;
  if (e < 0.72) c.disk(o, float(370 * e / 0.72), Color(1, 1, 1, float(0.35 * (1 - e / 0.72))));
  for (int i = 0; i < 46; ++i) {
    // Staggers the starts over 0.36 s: gem 1 waits 0.221 s, gem 2 only 0.082 after the wrap.
    double delay = std::fmod(0.221 * i, 0.36);
    double q = (e - delay) / 0.98;
    if (q <= 0 || q >= 1) continue;
    double a = 2.4 * i;
    double d = (233 + 96 * std::sin(7.0 * i)) * q;
    // 134 q² - 99 q lifts the whole cloud by about 18 near q = 0.37 and lets it fall to 35 below
    // by the end.
    Vec2 p = o + Vec2{float(std::cos(a) * d), float(std::sin(a) * d * 0.6 + 134 * q * q - 99 * q)};
    c.gem(p, float(10 * (1 - q)), i % 2 ? BLUE : HONEY, float(a));
  }
}

}  // namespace qv
