/*
 * Draws a looping preview in which a hammer flies out, strikes three monsters with the effect of
 * the given path, and returns. The beat function turns the clock into a few curves, and draw
 * paints the layers back to front from them: panel, backdrops, monsters with their effects, then
 * the hammer. Timing hangs on the landing 0.45 s into the loop; each monster's reaction is offset
 * from it by delay_of. The shock and spark helpers draw the rings and lightning that several
 * effects share.
 */
#include "day/shift_demo.h"

#include <algorithm>
#include <cmath>

#include "frame/quorvane.h"

namespace qv {

namespace {

constexpr Rect PANEL{31, 440, 478, 178};
constexpr Vec2 CENTRE{295, 530};
constexpr Vec2 HAND{82, 553};

double smooth(double a, double b, double x) { return Style::smoothstep(a, b, x); }
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// When monster k reacts, after the hammer lands.
double delay_of(const std::string& id, int k) {
  // The delays that scale with k run down the row, here 0, 0.146 and 0.292 s; the constant ones
  // make all three monsters react together.
  if (id == "arc") return 0.146 * k;
  if (id == "magnet") return 0.6;
  if (id == "giant") return 0.083 * k;
  if (id == "cyclone") return 0.27 * k;
  if (id == "ice") return 0.68;
  // Landing at 0.45 plus 0.53 is 0.98, the moment the blast starts in beat and draw. These numbers
  // must change together.
  if (id == "nova") return 0.53;
  return 0.1 * k;
}

}  // namespace

ShiftDemo::Beat ShiftDemo::beat(double time) {
  Beat b;
  double u = std::fmod(time, LOOP);
  // fmod keeps the sign of its input, so a negative clock is lifted back into the loop.
  if (u < 0) u += LOOP;
  b.u = u;
  b.throw_s = smooth(0, 0.45, u);
  // Negative until the hammer lands, which is why effects test for hit above zero.
  b.hit = u - 0.45;
  // Rises until 1.12, holds, and is back to 0 by 1.91, before the loop ends, so the monsters are
  // home when it restarts.
  b.pull = smooth(0.46, 1.12, u) * (1 - smooth(1.36, 1.91, u));
  b.swell = smooth(0.41, 0.61, u) * (1 - smooth(0.61, 1.01, u));
  b.flame = std::max(0.0, u - 0.98);
  return b;
}

void ShiftDemo::shock(Hud& h, Vec2 p, double t, double w, Color ink) {
  // Callers pass raw times divided by a length, so values before the start or past the end arrive
  // here and draw nothing.
  if (!(t > 0 && t < 1)) return;
  // The square root makes the ring burst out and then slow: at a quarter of the time it already
  // has half its full radius.
  float r = float(w * std::sqrt(t));
  Color c = ink.with_alpha(float(1 - t));
  h.draw_arc(p, r, 0, float(2 * M_PI), 40, c, float(5 * (1 - t) + 0.8), true);
  for (int k = 0; k < 10; ++k) {
    float a = float(k * M_PI / 5);
    Vec2 at = p + Vec2{std::cos(a), std::sin(a)} * float(w * (0.7 + 0.38 * t));
    h.gem(at, float(9 * (1 - t)), c, a, 4);
  }
}

void ShiftDemo::spark(Hud& h, Vec2 p, Vec2 q, double t, Color col) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    Vec2 at = p.lerp(q, i / 9.0f);
    // The second sine is zero at both ends, so the bolt stays fixed to p and q while its middle
    // jitters with t.
    at.y += float(10 * std::sin(4.39 * i + 51 * t) * std::sin(M_PI * i / 9));
    pts.push_back(at);
  }
  h.draw_polyline(pts, col, 9, true);
  h.draw_polyline(pts, Color(1, 1, 1, 1), 3, true);
}

void ShiftDemo::draw(Hud& h, const std::string& id, Color col, double time) const {
  Beat b = beat(time);
  double u = b.u, hit = b.hit;
  // 1. The panel with its grid and a glow in the path colour.
  h.box(PANEL, Color::hex("081736ee"), 18, col.with_alpha(0.6f), 2);
  for (int i = 1; i <= 5; ++i) {
    float y = PANEL.y + PANEL.h * i / 6;
    h.line({PANEL.x + 8, y}, {PANEL.right() - 8, y}, Color::hex("2b4a7a40"), 1);
  }
  for (int i = 1; i <= 12; ++i) {
    float x = PANEL.x + PANEL.w * i / 13;
    h.line({x, PANEL.y + 8}, {x, PANEL.bottom() - 8}, Color::hex("2b4a7a40"), 1);
  }
  h.oval({270, 590}, 190, 22, col.with_alpha(0.22f));

  // 2. Backdrops.
  if (id == "magnet") {
    h.glow(CENTRE, float(60 + 10 * std::sin(9 * time)), col.with_alpha(0.6f));
    for (int k = 0; k < 3; ++k) {
      // Three rings a third of a cycle apart shrink from radius 120 to 10 and grow more solid as
      // they close in.
      double f = std::fmod(u * 1.4 + k / 3.0, 1.0);
      h.draw_arc(CENTRE, float(110 * (1 - f) + 10), 0, float(2 * M_PI), 36, col.with_alpha(float(f)), 3, true);
    }
  }
  if (id == "nova" && hit > 0 && u < 0.98) {
    h.glow(CENTRE, 70, Color::hex("ff5a4aa0"));
    double fill = clamp01(hit / 0.53);
    h.draw_arc(CENTRE, 52, float(-M_PI / 2), float(-M_PI / 2 + 2 * M_PI * fill), 40, Style::GOLD, 5, true);
  }

  // 3. Monsters.
  const Quorvane* root = h.host;
  TextureRef sheet;
  if (auto it = h.tex->find(std::string("moon_feral")); it != h.tex->end()) sheet = it->second;
  int boss = 0;
  if (root) {
    const json& modes = jget(root->stage, "modes");
    // Without a host or any modes the middle monster falls back to skin 0.
    boss = modes.is_array() && !modes.empty() ? int(jint(modes[0], "skin", 0, 0, 8)) : 0;
  }
  const int kinds[3] = {0, boss, 1};
  bool frozen = id == "ice" && hit > 0 && hit < 0.68;
  Vec2 first_base{174, 530};
  Vec2 prev{};
  for (int k = 0; k < 3; ++k) {
    Vec2 base{174.0f + 121 * k, 530};
    // Negative before the monster's turn. The clamped sines below are zero both then and after the
    // reaction, so each hop starts and ends on the ground.
    double bt = hit - delay_of(id, k);
    float size = k == 1 ? 89 : 74;
    // The sway uses the raw clock rather than u, so it does not jump when the loop restarts.
    Vec2 feet = base + Vec2{float(3 * std::sin(2.1 * time + k)), 0};
    // Gathers the row towards x 242, 295 and 348, close together but not on one spot.
    if (id == "magnet") feet = feet.lerp({295.0f + 53 * (k - 1), 530.0f - 12 * k}, float(b.pull));
    if (id == "cyclone") feet.y -= float(25 * std::sin(M_PI * clamp01(bt / 0.43)));
    // Cancels the sway while frozen. The hop below stays at zero too, since the ice delay of 0.68
    // is also the length of the freeze.
    if (frozen) feet = base;
    feet.y -= float(13 * std::sin(M_PI * clamp01(bt / 0.35)));
    double squash = std::sin(M_PI * clamp01(bt / 0.38));
    float roll = float(0.25 * squash * (k == 0 ? -1 : 1));
    Color tint = frozen ? Color::hex("8ecaff") : Style::WHITE;
    // Set after the frozen tint so the flash wins; values above 1 brighten the sprite beyond its
    // own colours.
    if (bt > 0 && bt < 0.13) tint = Color(2.2f, 2.2f, 2.2f, 1);
    double phase = frozen ? 0.3 : std::fmod(1.43 * time + 0.24 * k, 1.0);
    h.shadow(base + Vec2{0, 2}, size);
    if (root && sheet)
      root->rigs.draw(h, sheet, kinds[k], phase, feet + Vec2{0, 30}, size, roll, float(1 - 0.18 * squash), tint, k == 0);
    if (frozen) {
      h.box({base.x - size * 0.5f, base.y - size * 0.75f, size, size * 0.85f}, Color::hex("bfe6ff55"), 10,
            Color::hex("e8f7ffcc"), 2);
      h.line({base.x - size * 0.3f, base.y - size * 0.6f}, {base.x - size * 0.1f, base.y - size * 0.4f}, Color(1, 1, 1, 0.8f), 3);
      // bt already has the 0.68 delay taken off, so adding it back makes this ring run from the
      // landing: the sum equals hit / 0.43.
      shock(h, base - Vec2{0, 20}, bt / 0.43 + 0.68 / 0.43, 55, Color::hex("bfe6ff"));
    }
    if (id == "arc" && bt > 0 && bt < 0.42) {
      // Each bolt comes from the monster before, so the lightning hops down the row; the first has
      // no predecessor and gets only a ring.
      if (k > 0) spark(h, prev - Vec2{0, 24}, base - Vec2{0, 24}, time, col);
      shock(h, base - Vec2{0, 24}, bt / 0.42, 50, col);
    }
    if (id == "ice" && bt > 0) shock(h, base - Vec2{0, 24}, bt / 0.43, 55, col);
    prev = base;
  }
  if (id == "giant") {
    h.oval({174, 534}, float(40 + 70 * b.swell), float(8 + 10 * b.swell), col.with_alpha(float(0.5 * b.swell)));
    shock(h, {174, 530}, hit / 0.65, 74, col);
  }
  if (id == "cyclone" && hit > 0 && hit < 0.85) {
    // The funnel travels from x 120 to 477 during its 0.85 s.
    float x = float(120 + 420 * hit);
    for (int r = 0; r < 6; ++r)
      h.oval({x + float(4 * std::sin(20 * time + r)), 540.0f - 14 * r}, 12.0f + 5 * r, 4.0f + r, col.with_alpha(0.55f));
  }
  if (id == "nova") {
    if (hit > 0 && u < 0.98) {
      h.disk(CENTRE, 20, Color::hex("e23b3b"));
      h.disk(CENTRE, 20 - 3, Color::hex("ff6b5b"));
      h.gem(CENTRE, 11, Style::GOLD, float(6 * time), 5);
    }
    if (u >= 0.98) {
      shock(h, CENTRE, b.flame / 0.46, 77, col);
      double f = 1 - clamp01(b.flame / 0.42);
      if (f > 0) h.glow(CENTRE, 120, Color(1, 0.9f, 0.7f, float(0.8 * f)));
    }
  }

  // 4. The hammer's flight out and back.
  Vec2 target = id == "magnet" || id == "ice" || id == "nova" ? CENTRE : first_base;
  double back = smooth(0.52, 1.22, u);
  // The return starts at 0.52, after the throw is complete, and brings this back to 0 at 1.22,
  // when the hammer is in the hand again.
  double along = b.throw_s * (1 - back);
  Vec2 at = HAND.lerp(target, float(along));
  // Two separate arcs, 54 high going out and 42 coming back. Each is zero at its ends, so the
  // hammer meets the target and the hand exactly.
  at.y -= float(54 * std::sin(M_PI * b.throw_s) + 42 * std::sin(M_PI * back));
  // For the giant path the hammer swells from 73 to 140, at its largest at 0.61, shortly after
  // landing.
  float size = float(id == "giant" ? 73 + 67 * b.swell : 73);
  h.glow(at, size * 0.7f, col.with_alpha(0.55f));
  h.icon("fly", at, size, float(b.throw_s * 2 * M_PI - 5.1 * u));
}

}  // namespace qv
