/*
 * Paints the story scenes' shared props onto a Deck from polygons, disks, boxes and text. Later
 * shapes cover earlier ones, so the order of the draw calls is the depth order: an ink shape goes
 * down first, and a slightly smaller fill over it leaves the outline. Positions and sizes derive
 * from a centre and a scale or radius, and motion comes from the time, age or angle passed in. The
 * padlock finds its place through lock_point, so it needs the same centre and scale as the pod it
 * hangs from.
 */
#include "story/scene_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/locale_pack.h"

namespace qv::scene_paint {

namespace {

const Color INK = Style::INK;
const Color GOLD = Style::GOLD;
Color hex(const char* s) { return Color::hex(s); }

// An ellipse as a polygon.
std::vector<Vec2> ellipse(Vec2 p, float rx, float ry, int n = 40) {
  std::vector<Vec2> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float a = float(2 * M_PI * i / n);
    pts[size_t(i)] = {p.x + rx * std::cos(a), p.y + ry * std::sin(a)};
  }
  return pts;
}

// A capsule-shaped outline: a rectangle with half-discs at top and bottom.
std::vector<Vec2> capsule(Vec2 p, float hw, float hh, int n = 18) {
  // The cap radius equals hw, and hh counts the caps in, so hh must be at least hw or the two
  // halves cross. For hw 160 and hh 206 the cap centres sit 46 above and 46 below p. With y
  // growing downwards, the first loop traces the upper cap left to right and the second the lower
  // cap right to left, giving one unbroken outline.
  std::vector<Vec2> pts;
  float r = hw, top = p.y - hh + r, bottom = p.y + hh - r;
  for (int i = 0; i <= n; ++i) {
    float a = float(M_PI + M_PI * i / n);
    pts.push_back({p.x + r * std::cos(a), top + r * std::sin(a)});
  }
  for (int i = 0; i <= n; ++i) {
    float a = float(M_PI * i / n);
    pts.push_back({p.x + r * std::cos(a), bottom + r * std::sin(a)});
  }
  return pts;
}

}  // namespace

// Any language other than "en" and "ja" falls back to the zh text.
std::string pick(const char* zh, const char* en, const char* ja) {
  const std::string& l = Lang::lang();
  return l == "en" ? en : l == "ja" ? ja : zh;
}

void veil(Deck& c, Color col) {
  if (col.a <= 0.002f) return;
  c.box(c.frame, col, 0);
}

void ring(Deck& c, Vec2 p, float r, Color col, float width, float squash) {
  if (r <= 0.5f || col.a <= 0.002f) return;
  // Larger rings get more segments: r = 150 gives 52 + 24 = 76, and from about r = 206 the count
  // stays at 96. The extra point repeats the first one, which closes the line.
  int n = std::clamp(int(r * 0.35f) + 24, 24, 96);
  std::vector<Vec2> pts(static_cast<size_t>(n + 1));
  for (int i = 0; i <= n; ++i) {
    float a = float(2 * M_PI * i / n);
    pts[size_t(i)] = {p.x + r * std::cos(a), p.y + r * squash * std::sin(a)};
  }
  c.draw_polyline(pts, col, width, true);
}

void pod(Deck& c, Vec2 p, float s, const std::string& face, double time, bool sos) {
  // Turns the pod's design units into deck positions. Lengths don't pass through it, so widths and
  // radii must be multiplied by s themselves.
  auto at = [&](float x, float y) { return p + Vec2{x, y} * s; };
  // Side bars and their feet.
  for (float side : {-1.0f, 1.0f}) {
    c.quad(at(side * 150, -120), at(side * 190, -90), at(side * 190, 130), at(side * 150, 160), INK);
    c.quad(at(side * 156, -108), at(side * 182, -86), at(side * 182, 122), at(side * 156, 146), hex("c78a22"));
    c.line(at(side * 168, -92), at(side * 168, 128), hex("ffe58e"), 4 * s);
    c.quad(at(side * 130, 150), at(side * 190, 190), at(side * 200, 214), at(side * 116, 176), INK);
  }
  // The capsule: ink rim, gold body, a darker lower half and a glossy streak.
  c.draw_colored_polygon(capsule(p, 160 * s, 206 * s), INK);
  c.draw_colored_polygon(capsule(p, 150 * s, 196 * s), hex("e9a92c"));
  c.draw_colored_polygon(capsule(at(0, -14), 138 * s, 176 * s), GOLD);
  c.draw_colored_polygon(ellipse(at(-70, -96), 22 * s, 64 * s, 20), hex("fff3c0b0"));
  // Rivet band round the middle.
  c.box({p.x - 150 * s, p.y + 96 * s, 300 * s, 24 * s}, hex("c07d1c"), 8 * s, INK, 3 * s);
  // Seven rivets from x = -120 to 120, at y = 108, the middle of the band that spans 96 to 120.
  for (int i = 0; i < 7; ++i) c.disk(at(-120 + 40.0f * i, 108), 5 * s, hex("ffe89a"));
  // Porthole with the captive inside.
  Vec2 hole = at(0, -34);
  c.disk(hole, 104 * s, INK);
  c.disk(hole, 96 * s, hex("b8741a"));
  c.disk(hole, 84 * s, hex("1b3a6e"));
  c.disk(hole + Vec2{0, 10 * s}, 78 * s, hex("24508f"));
  // An empty key leaves the porthole as bare glass.
  if (!face.empty()) c.pen(face, hole + Vec2{0, 8 * s}, {150 * s, 150 * s});
  ring(c, hole, 84 * s, hex("9fe6ffa0"), 5 * s);
  c.draw_colored_polygon({hole + Vec2{-60, -40} * s, hole + Vec2{-30, -66} * s, hole + Vec2{-18, -54} * s,
                          hole + Vec2{-48, -28} * s},
                         hex("ffffff70"));
  for (int i = 0; i < 8; ++i) {
    float a = float(i * M_PI / 4);
    c.disk(hole + Vec2{std::cos(a), std::sin(a)} * (92 * s), 4.5f * s, hex("ffe08a"));
  }
  // The sign on top with three lamps lit in turn, five steps a second.
  Rect sign{p.x - 92 * s, p.y - 262 * s, 184 * s, 58 * s};
  c.line(at(-40, -204), at(-40, -190), INK, 8 * s);
  c.line(at(40, -204), at(40, -190), INK, 8 * s);
  c.box(sign, hex("d8364a"), 16 * s, INK, 4 * s);
  // At time 0.5 the step is 2, the last lamp; at 0.7 it is 3, which wraps to the first. A full
  // round takes 0.6 seconds.
  int lit = int(std::floor(time * 5)) % 3;
  for (int i = 0; i < 3; ++i) {
    Vec2 l = at(-52 + 52.0f * i, -233);
    bool on = i == lit;
    if (on) c.disk(l, 26 * s, hex("fff2a060"));
    c.disk(l, 14 * s, INK);
    c.disk(l, 11 * s, on ? hex("fff6b8") : hex("8a1f2e"));
  }
  if (sos) {
    Rect plate{p.x - 84 * s, p.y + 132 * s, 168 * s, 48 * s};
    c.box(plate, hex("fff5d9"), 12 * s, INK, 4 * s);
    c.text("S O S", plate.center().x, plate.center().y, 30 * s, hex("d8364a"));
  }
}

// At scale 1 this is 250 below the pod's centre, clear of the capsule's ink, which ends at 206.
Vec2 lock_point(Vec2 p, float s) { return p + Vec2{4, 250} * s; }

void padlock(Deck& c, Vec2 p, float s, double time) {
  Vec2 body = lock_point(p, s);
  // Shackle from the pod's belly down into the lock.
  Vec2 top = body - Vec2{0, 70 * s};
  // The angles from pi to 2 pi are the upper half, as y grows downwards. Ink 20 wide under steel
  // 11 wide leaves an edge of 4.5 on either side.
  c.draw_arc(top, 34 * s, float(M_PI), float(2 * M_PI), 20, INK, 20 * s, true);
  c.draw_arc(top, 34 * s, float(M_PI), float(2 * M_PI), 20, hex("b9c6d8"), 11 * s, true);
  for (float side : {-1.0f, 1.0f}) {
    c.line(top + Vec2{side * 34 * s, 0}, body + Vec2{side * 34 * s, -30 * s}, INK, 20 * s);
    c.line(top + Vec2{side * 34 * s, 0}, body + Vec2{side * 34 * s, -30 * s}, hex("b9c6d8"), 11 * s);
  }
  // Drawn after the shackle so that it hides the ends of the legs, which stop 30 above the body
  // point, inside the box.
  Rect r{body.x - 58 * s, body.y - 40 * s, 116 * s, 92 * s};
  c.box(r.grow(4 * s), INK, 22 * s);
  c.box(r, hex("f0b431"), 18 * s);
  c.box({r.x + 8 * s, r.y + 6 * s, r.w - 16 * s, r.h * 0.4f}, hex("ffe58a"), 12 * s);
  c.disk(body + Vec2{0, 2 * s}, 13 * s, INK);
  c.quad(body + Vec2{-6, 6} * s, body + Vec2{6, 6} * s, body + Vec2{9, 30} * s, body + Vec2{-9, 30} * s, INK);
  for (float x : {-40.0f, 40.0f})
    for (float y : {-26.0f, 38.0f}) c.disk(body + Vec2{x, y} * s, 5 * s, hex("a8701c"));
  // A twinkle on its edge.
  float tw = float(0.5 + 0.5 * std::sin(time * 7));
  // One wave drives both size and opacity: the radius swings between 8 and 18 while alpha goes
  // from 0.5 to 1.
  c.gem(body + Vec2{38, -30} * s, (8 + 10 * tw) * s, hex("ffffff").with_alpha(0.5f + 0.5f * tw), float(time), 4);
}

// The top leans right and the bottom left by 0.16 of the frame's height each. The edge strip adds
// 0.34 * width + 18 on the right, so to start unseen at the left, x must be at least 0.84 * width
// + 0.16 * height + 18 before the frame's left side.
void wipe_band(Deck& c, float x, Color light, Color edge, float width) {
  Rect f = c.frame;
  float slant = 0.32f * f.h;
  Vec2 a{x - width / 2 + slant / 2, f.y}, b{x + width / 2 + slant / 2, f.y};
  Vec2 d{x - width / 2 - slant / 2, f.bottom()}, e{x + width / 2 - slant / 2, f.bottom()};
  c.quad(a, b, e, d, light);
  Vec2 g{0.34f * width + 18, 0};
  c.quad(b, b + g, e + g, e, edge);
}

void flash_burst(Deck& c, Vec2 p, double age, int rays) {
  if (age < 0 || age >= 0.75) return;
  // k runs from 1 to 0 and out from 0 to 1, fast at first: halfway, at age 0.375, k is 0.5 but out
  // is already 0.875, so the ring has nearly its full radius while still half visible.
  double k = 1 - age / 0.75;
  float out = float(1 - k * k * k);
  veil(c, Color(1, 1, 1, float(0.62 * k)));
  ring(c, p, 30 + 195 * out, Color(1, 1, 1, float(0.9 * k)), float(6 + 10 * k));
  for (int i = 0; i < rays; ++i) {
    float a = float(i * 2 * M_PI / rays + 0.3);
    Vec2 d{std::cos(a), std::sin(a)};
    Vec2 n{-d.y, d.x};
    // Ray lengths cycle through 90, 150 and 210, so the burst looks uneven without random numbers
    // and is the same on each redraw.
    float r0 = 40 + 120 * out, r1 = r0 + 90 + 60 * float(i % 3);
    c.quad(p + d * r0 + n * 3, p + d * r1, p + d * r0 - n * 3, p + d * (r0 - 8), GOLD.with_alpha(float(k)));
    c.disk(p + d * (r1 + 14) + n * float(12 * std::sin(i * 2.1)), float(3 + 3 * k), Color(1, 1, 1, float(k)));
  }
}

void coin(Deck& c, Vec2 p, float r, float turn) {
  // The floor keeps a coin seen edge-on as a sliver: with r = 20 and turn at a quarter circle, w
  // is 3.6. The sign is left out then, as it needs w above 8.
  float w = r * std::max(0.18f, std::fabs(std::cos(turn)));
  c.oval(p, w + 3, r + 3, INK);
  c.oval(p, w, r, hex("f3b63a"));
  c.oval(p - Vec2{0, r * 0.08f}, w * 0.72f, r * 0.72f, GOLD);
  if (w > r * 0.4f && r >= 4) c.text("¥", p.x, p.y, r * 1.0f, hex("c07d1c"));
}

void crystal(Deck& c, Vec2 p, float r, float spin) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 6; ++i) {
    float a = float(spin + i * M_PI / 3 - M_PI / 2);
    // Points 0 and 3 are the long tips and the other four sit at 0.62 r; the quarter turn back
    // puts the first tip upwards at spin 0.
    float d = i % 3 == 0 ? r : r * 0.62f;
    pts.push_back(p + Vec2{std::cos(a), std::sin(a)} * d);
  }
  std::vector<Vec2> rim;
  // Scales the outline by 1 + 4 / r, so the tips stick out 4 units at any r from 1 up; r = 20
  // gives 24. The max avoids dividing by zero.
  for (Vec2 q : pts) rim.push_back(p + (q - p) * 1.0f + (q - p) * (4.0f / std::max(r, 1.0f)));
  c.draw_colored_polygon(rim, INK);
  c.draw_colored_polygon(pts, hex("5fd0ff"));
  c.draw_colored_polygon({pts[0], pts[1], p, pts[5]}, hex("c9f4ff"));
}

void shout(Deck& c, const std::string& s, Vec2 p, float size, Color col) {
  // Written as a negation so that a NaN size returns here too.
  if (!(size >= 2)) return;  // a word still growing from nothing has no glyphs yet
  // Drawn where it stands (no rotation), so the kit's text fitting sees its real place.
  c.text(s, p.x, p.y + size * 0.08f, size, INK, std::max(3.0f, size * 0.09f));
  // Painted last, so the ink copy set 0.08 of the size lower shows beneath it, 4 units at size 50.
  c.text(s, p.x, p.y, size, col, std::max(3.0f, size * 0.09f));
}

}  // namespace qv::scene_paint
