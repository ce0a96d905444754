/*
 * Turns the state of a Trial into draw calls on a Deck. The painters skip model points that are
 * not finite, project the rest to the canvas, and build their marks from the shared ring, wire,
 * crystal and cyclone shapes; stamp is the exception and receives a point already on the canvas.
 * Motion comes from s.t and progress from age against lifetime, so no frame depends on the one
 * before. fields runs guard_signals first, which puts guard marks beneath the fields, and impacts
 * passes seven of its kinds on to burst_marks. The reduced17 flag selects cheaper versions of
 * several marks.
 */
#include "view/forge_fx.h"

#include <algorithm>
#include <array>

#include "shift/trial.h"
#include "view/fx_math.h"

namespace qv {

using namespace fx;

namespace {

float S(double a, double b, double x) { return float(Style::smoothstep(a, b, x)); }

}  // namespace

int ForgeFx::ring_points(bool reduced, float r, float width, float sweep) {
  // The tests are negated so that a NaN radius, width or sweep fails them and gives 0. Callers
  // rely on this: a ring whose radius, width or sweep has animated down to nothing simply
  // vanishes.
  if (!(r >= 1) || !(width > 0.01f) || !(std::fabs(sweep) >= 0.002f)) return 0;
  // A radius of 40 with a sweep of 2 gives 8.32, rounded up to 9. A full circle of radius 100
  // gives 66 and is capped at 32, or 17 in reduced mode. The sign of the sweep does not matter.
  return std::clamp(int(std::ceil(std::fabs(sweep) * r * 0.104f)), 5, reduced ? 17 : 32);
}

void ForgeFx::ring(Deck& cv, Vec2 p, float r, Color c, float width, float sweep, float start) {
  int n = ring_points(cv.reduced17, r, width, sweep);
  if (n == 0 || !finite(p) || c.a <= 0.002f) return;
  cv.draw_arc(p, r, start, start + sweep, n - 1, c, width, !cv.reduced17);
}

void ForgeFx::wire(Deck& cv, Vec2 a, Vec2 b, double t, Color c) {
  // Besides dropping invisible strands, the length test protects the division by len below.
  if (!finite(a) || !finite(b) || dist(a, b) <= 1) return;
  if (cv.reduced17) {
    cv.draw_line(a, b, c.with_alpha(0.78f * c.a), 5, false);
    cv.draw_line(a, b, WHITE.with_alpha(c.a), 1.8f, false);
    return;
  }
  Vec2 d = b - a;
  float len = d.length();
  // One segment per 19 pixels: a length of 95 gives 5. The upper limit of 13 is tied to the array
  // below, since pts[steps] must still fit in 14 entries; raise them together.
  int steps = std::clamp(int(len / 19), 3, 13);
  Vec2 side = perp(d * (1 / len));
  std::array<Vec2, 14> pts;
  pts[0] = a;
  // Flooring keeps beat constant for 1/38 of a second, so the strand jumps between shapes instead
  // of sliding. Callers add offsets to t so that neighbouring strands do not share a shape.
  double beat = std::floor(38 * t);
  for (int i = 1; i < steps; ++i) {
    // Odd points are pushed between -11 and 1 pixels and even ones between -1 and 11, which keeps
    // the zigzag whatever the sine gives. The two end points get no push, so the strand meets a
    // and b exactly.
    float push = float(6 * std::sin(5.443 * i + beat)) + (i % 2 ? -5.0f : 5.0f);
    pts[i] = a + d * (float(i) / steps) + side * push;
  }
  pts[steps] = b;
  // Only the first steps + 1 entries were filled, so the strip must not cover the whole array.
  std::span<const Vec2> strip(pts.data(), size_t(steps) + 1);
  // Three passes over the same points, widest first: a faint halo, the coloured body, then a white
  // core on top.
  cv.draw_polyline(strip, c.with_alpha(0.23f * c.a), 11, true);
  cv.draw_polyline(strip, c, 4.3f, true);
  cv.draw_polyline(strip, WHITE.with_alpha(c.a), 1.6f, true);
}

// r is half the length along angle, and the half width is 0.39 of it: r = 10 draws a diamond 20
// long and 7.8 wide.
void ForgeFx::crystal(Deck& cv, Vec2 p, float r, float angle, Color c) {
  if (!finite(p) || !(r > 0)) return;
  Vec2 a = unit(angle) * r;
  Vec2 b = perp(a) * 0.39f;
  cv.draw_colored_polygon({p - a, p - b, p + a, p + b}, c);
  // The pale facet covers the half on the -b side. Its alpha is scaled by c.a so that both parts
  // fade together.
  cv.draw_colored_polygon({p - a, p - b, p + a}, Color(0.88f, 1.0f, 1.0f, 0.83f * c.a));
}

// Stacks five open coils upward from p, widening from 0.24 r at the bottom to 1.2 r at the top.
// Reduced mode keeps layers 0, 2 and 4. A negative direction reverses the spin.
void ForgeFx::cyclone(Deck& cv, Vec2 p, float r, double t, float alpha, float direction) {
  if (!finite(p) || !(r > 0) || alpha <= 0.002f) return;
  std::array<Vec2, 14> pts;
  for (int j = 0; j < 5; ++j) {
    if (cv.reduced17 && j % 2) continue;
    Vec2 hub = p + Vec2{float(0.22 * r * std::sin(0.8 * j + 8 * t)), -0.46f * j * r};
    float w = r * (0.24f + 0.24f * j);
    float g = float(13 * t * direction + 0.91 * j);
    // Thirteen steps of 0.36 turn through 4.68 radians, so the coil stays open. The height is
    // flattened to 0.28 of the width, and the last term lifts the far end by about a third of r.
    for (int i = 0; i < 14; ++i)
      pts[i] = hub + Vec2{w * std::cos(g + 0.36f * i), 0.28f * w * std::sin(g + 0.36f * i) - 0.026f * i * r};
    if (!cv.reduced17) cv.draw_polyline(pts, Color(0.14f, 1.0f, 0.7f, 0.38f * alpha), 8, true);
    cv.draw_polyline(pts, Color(0.67f, 1.0f, 0.85f, alpha), 2.7f, true);
    // Only odd layers carry an icon, and reduced mode skips those layers, so it draws none.
    if (j % 2) cv.icon(std::string("fly"), pts[0], 0.73f * r, g, WHITE.with_alpha(alpha));
  }
  cv.glow(p - Vec2{0, 0.75f * r}, 1.4f * r, Color(0.05f, 0.91f, 0.54f, 0.58f * alpha));
}

// --- guard signals -----------------------------------------------------------------

void ForgeFx::guard_signals(Deck& cv, const Trial& s) {
  const float rot = float(2.15 * s.t);
  for (const auto& [uid, g] : s.forge.guards) {
    // The null test has to come first because the others read through g. Writing the depth test as
    // a negated comparison also drops a NaN y.
    if (!g || g->dead || g->seal <= 0 || !(g->p.y < 0.97f) || !finite(vec(g->p))) continue;
    const float w = 70 * Style::size_at(g->p.y) * float(g->s);
    if (!(w > 0) || !std::isfinite(w)) continue;
    const bool rock = g->skill == "rock";
    const Vec2 p = cv.project(vec(g->p)) - Vec2{0, (rock ? 0.45f : 0.77f) * w};
    const float u = std::clamp(float(g->phase), 0.0f, 1.0f);
    const bool telling = g->action == "tell", launching = g->action == "release";
    Color c = rock ? Color::rgb(0x88cfff) : g->skill == "ram" ? SUN : PINK;
    // During the tell the skill colour slides toward red as u goes from 0 to 1; on release it
    // returns to the plain skill colour.
    if (telling) c = c.lerp(Color::rgb(0xff393d), u);

    if (telling || launching) {
      const Vec2 q = p + Vec2{0, 0.64f * w};
      if (g->skill == "ram") {
        for (float side : {-1.0f, 1.0f}) {
          if (launching)
            cv.line(q + Vec2{side * 0.24f * w, -0.61f * w}, q + Vec2{side * 0.31f * w, -1.58f * w}, SUN.with_alpha(0.84f),
                    4);
          for (int j = 0; j < 2; ++j) {
            // Both chevrons share an offset that grows from 0 to 0.46 w and then starts again, so
            // they run downward 0.22 w apart.
            Vec2 tip = q + Vec2{0, w * (0.22f * j + float(pmod(rot, 0.46)))};
            cv.line(tip, tip + Vec2{side * 0.2f * w, -0.15f * w}, c, 3);
          }
        }
      } else if (rock) {
        // The two crystals close in on the guard as the phase advances, from 0.58 w out to 0.42 w.
        for (float side : {-1.0f, 1.0f})
          crystal(cv, p + Vec2{side * w * (0.58f - 0.16f * u), 0}, 0.35f * w, float(M_PI / 2), c.with_alpha(0.87f));
      } else if (g->skill == "roar") {
        for (int j = 0; j < 2; ++j) {
          // Two waves half a cycle apart, each running twice per phase. At u = 0.25 the first is
          // halfway out with v = 0.5 while the second wraps to 0 and starts afresh at the centre
          // radius.
          float v = float(pmod(2 * u + 0.5 * j, 1.0));
          ring(cv, p, w * (0.43f + 0.42f * v), c.with_alpha(1 - v), 3.8f, 1.56f, float(M_PI / 4));
        }
      }
      if (telling) {
        // The dark full circle is the track for the countdown arc over it, which grows from the
        // top: u = 0.25 fills a quarter. At u = 0 ring draws no arc and only the track shows.
        ring(cv, p, 0.58f * w, Color::rgb(0x250e39), 5);
        ring(cv, p, 0.58f * w, c, 3.5f, TAU * u, float(-M_PI / 2));
      }
      if (launching) cv.glow(q, 0.75f * w, c.with_alpha(0.59f));
    }
    // These three orbiting arcs are drawn for each guard that passed the filters, whatever its
    // action.
    for (int k = 0; k < 3; ++k) {
      float a = rot + TAU * k / 3;
      ring(cv, p, 0.51f * w, c.with_alpha(0.96f), 2.4f, 0.95f, a);
      cv.gem(p + unit(a) * (0.51f * w), 5, WHITE, -a, 4);
    }
  }
}

// --- path fields ---------------------------------------------------------------

void ForgeFx::fields(Deck& cv, const Trial& s) {
  guard_signals(cv, s);
  const Forge& fg = s.forge;
  const float angle = float(5.1 * s.t);
  const Color hue = fg.color;
  for (const Forge::Field& f : fg.fields) {
    if (!finite(vec(f.p))) continue;
    const Vec2 p = cv.project(vec(f.p)) - Vec2{0, 15};
    const float r = std::clamp(480 * float(f.r) * Style::size_at(f.p.y), 16.0f, 124.0f);
    // A field with no positive span counts as finished, which also avoids dividing by zero.
    const float u = f.span > 0 ? float(f.age / f.span) : 1.0f;
    // clamp lets a NaN through unchanged, so r still needs this test after being limited to 16 to
    // 124.
    if (!std::isfinite(u) || !std::isfinite(r)) continue;
    if (f.kind == "magnet") {
      cv.glow(p, r, Color::hex("af50ff90"));
      ring(cv, p, r, hue, 2, 0.81f * TAU, angle);
      for (int k = 0; k < 3; ++k) {
        // Three rings a third of a cycle apart collapse inward: as v rises the radius shrinks to 0
        // while the stroke thickens to 6. At v = 0 the width is 0 and ring skips it.
        float v = float(pmod(1.52 * u + k / 3.0, 1.0));
        float a = TAU * k / 3 + angle;
        ring(cv, p, (1 - v) * r, PINK.with_alpha(1 - v), 6 * v, 0.41f * TAU, a);
        cv.gem(p + unit(a) * ((1 - v) * r), 9, WHITE, a, 4);
      }
      for (int k = 0; k < 4; ++k) {
        float sigma = 1.74f * angle + TAU * k / 4;
        // pmod keeps the falling phase within 0 to 1. With k = 0 and u = 0.3 it gives 0.7, so rho
        // is about 0.69 r; the icons spiral from 0.83 r in to 0.35 r and then reappear outside.
        float rho = r * (0.35f + 0.48f * float(pmod(0.25 * k - u, 1.0)));
        ring(cv, p, rho, PINK.with_alpha(0.43f), 2.4f, 0.58f, sigma - 0.6f);
        cv.icon(std::string("fly"), p + unit(sigma) * rho, 22, sigma + 0.84f, Color::hex("ffe5ffda"));
      }
      cv.disk(p, 0.23f * r, Color::rgb(0x281458));
      ring(cv, p, 0.24f * r, WHITE, 3);
      for (float pole : {1.0f, -1.0f}) {
        Vec2 dir = unit(angle + pole * float(M_PI / 2));
        Vec2 tip = p + dir * (0.78f * r);
        cv.line(tip, tip + dir * (0.22f * r), pole > 0 ? AQUA : PINK, 10);
        cv.line(tip, tip - dir * (0.07f * r), WHITE, 10);
      }
    } else if (f.kind == "cyclone") {
      // Opaque for the first 80% of the life, then a linear fade: u = 0.9 gives 0.5. Past the end
      // the value turns negative and cyclone returns at once.
      float alpha = std::min(1.0f, 5 * (1 - u));
      if (s.evolved) {
        // Projecting both points and subtracting turns the gap from model units into canvas pixels
        // at this field's depth.
        Vec2 stride = cv.project(vec(f.p) + Vec2{float(fg.spec.dual_gap), 0}) - cv.project(vec(f.p));
        cyclone(cv, p - stride, 0.86f * r, s.t, alpha, 1);
        cyclone(cv, p + stride, 0.86f * r, s.t, alpha, -1);
      } else {
        cyclone(cv, p, r, s.t, alpha, 1);
      }
    } else if (f.kind == "ice") {
      ring(cv, p, r, AQUA.with_alpha(0.58f), 2.8f);
      for (int k = 0; k < 6; ++k) {
        Vec2 d = unit(float(k * M_PI / 3));
        // The spokes melt back from the full radius to 0.64 of it over the field's life, and the
        // barbs follow because they are placed from the tip.
        Vec2 tip = p + d * (r * (1 - 0.36f * u));
        cv.line(p, tip, Color(0.61f, 0.92f, 1.0f, 0.7f), 2);
        for (float side : {-1.0f, 1.0f})
          cv.line(tip - d * (0.26f * r), tip - d * (0.11f * r) + perp(d) * (side * 0.13f * r), AQUA, 2);
      }
    } else if (f.kind == "nova" || f.kind == "child") {
      cv.glow(p, 1.04f * r, FIRE.with_alpha(0.91f));
      ring(cv, p, r, FIRE.with_alpha(0.66f), 2);
      if (f.kind == "nova") {
        // The height still to fall, measured from canvas y 94. For p.y = 494 and u = 0.75, 100
        // pixels remain, so the hot end sits 100 above and 14 left of the target. A target above y
        // 94 gives 0 and no fall.
        float distance = std::max(0.0f, p.y - 94) * (1 - u);
        Vec2 hot = p - Vec2{0.14f * distance, distance};
        Vec2 tail = hot - Vec2{11, 83};
        cv.line(tail, hot, FIRE.with_alpha(0.54f), 17);
        cv.line(tail + (hot - tail) * 0.24f, hot, SUN.with_alpha(0.95f), 7);
        cv.gem(hot, 19, WHITE, 4 * u, 6);
      }
      // The ring and its four gems close on the centre and reach it exactly at u = 1, while the
      // core disks below grow. Both kinds share this countdown.
      ring(cv, p, r * (1 - u), SUN, 4);
      for (int k = 0; k < 4; ++k) cv.gem(p + unit(angle + k * float(M_PI / 2)) * (r * (1 - u)), 8, SUN, 0, 4);
      cv.disk(p, 9 + 0.28f * u * r, FIRE);
      cv.disk(p, 5 + 0.19f * u * r, WHITE);
    }
    // "echo", "after" and "shard" show through the impacts they leave.
  }
}

// --- impacts -------------------------------------------------------------------

void ForgeFx::burst_marks(Deck& cv, const Forge::Stamp& f, Vec2 p, float size, float u, Color hue) {
  // size arrives already eased by impacts; v is the share of life left and drives alpha and stroke
  // widths here.
  const float v = 1 - u;
  if (f.kind == "sunder") {
    const bool counter = f.counter;
    Color c = counter ? hue : SUN;
    for (int k = 0; k < 6; ++k) {
      float a = TAU * k / 6 + 0.31f;
      // The 40 * u * u term makes the shards drop with growing speed, as if falling, to 40 pixels
      // at the end.
      crystal(cv, p + unit(a) * size + Vec2{0, 40 * u * u}, 11 * v + 2, a + 4 * u, c.with_alpha(v));
    }
    Vec2 d{1, -0.73f};
    cv.line(p - d * size, p + d * size, WHITE.with_alpha(v), 6 * v + 0.1f);
    // A counter adds a second slash at right angles, turning the single stroke into a cross in the
    // path's colour.
    if (counter) {
      Vec2 n = perp(d);
      cv.line(p - n * size, p + n * size, hue.with_alpha(v), 4 * v + 0.1f);
    }
  } else if (f.kind == "plate") {
    for (int k = 0; k < 6; ++k) {
      float a = TAU * k / 6;
      // The plates move inward as size grows, because the distance is 54 minus a share of it: size
      // 30 leaves about 34 pixels.
      crystal(cv, p + unit(a) * (54 - 0.67f * size), 17 * v + 2, a + float(M_PI / 2), AQUA.with_alpha(v));
    }
  } else if (f.kind == "rush" || f.kind == "roar") {
    Color c = f.kind == "rush" ? SUN : PINK;
    for (int k = 0; k < 3; ++k)
      ring(cv, p, size * (1 - 0.22f * k), c.with_alpha(v), 4 * v + 0.2f, 2.0f, float(M_PI / 2 - 1));
  } else if (f.kind == "loft") {
    for (int k = 0; k < 3; ++k) {
      // The half sine lifts the rings by up to 21 pixels at mid-life and sets them down again at
      // the end.
      Vec2 o = p + Vec2{float(11 * std::sin(8 * u + k)), float(5 * k - 21 * std::sin(M_PI * u))};
      ring(cv, o, 10.0f + 4 * k, hue.with_alpha(v), 2.5f, float(M_PI), 12 * u + k);
    }
  } else if (f.kind == "execute") {
    // The two icons start 95 pixels to either side and swing together as size grows, meeting near
    // the centre when it approaches 122.
    for (float side : {-1.0f, 1.0f})
      cv.icon(std::string("fly"), p + Vec2{side * (95 - 0.78f * size), -53}, 106, side * (1.28f + 0.46f * u),
              WHITE.with_alpha(v));
    cv.gem(p - Vec2{0, 47}, 0.66f * size, SUN.with_alpha(v), 0.63f * u, 8);
  } else if (f.kind == "ember") {
    for (int k = 0; k < 5; ++k) {
      // The sine of the index gives each ember a fixed, uneven offset, so the scatter looks random
      // yet stays the same from frame to frame.
      float sk = std::sin(float(k));
      Vec2 q = p + Vec2{(k - 2) * 18.0f + 6 * std::sin(k + 7 * u), -21 - size * (1 + 0.41f * sk)};
      crystal(cv, q, 17 * v + 3, float(M_PI / 2) + 0.28f * sk, FIRE.with_alpha(v));
      cv.disk(q, 5 * v, SUN.with_alpha(v));
    }
  }
}

// Walks the effects in list order, so when there are too many, the earlier ones get the full
// marks.
void ForgeFx::impacts(Deck& cv, const Trial& s) {
  int budget = cv.reduced17 ? REDUCED_IMPACT_BUDGET : IMPACT_BUDGET;
  const Color c = s.forge.color;
  for (const Forge::Stamp& f : s.forge.effects) {
    if (!(f.life > 0) || !finite(vec(f.p))) continue;
    const float u = std::clamp(float(f.age / f.life), 0.0f, 1.0f);
    const float v = 1 - u;
    const Vec2 p = cv.project(vec(f.p)) - Vec2{0, 18};
    const float r = std::clamp(455 * float(f.r) * Style::size_at(f.p.y), 24.0f, 123.0f);
    if (!std::isfinite(r)) continue;
    // Opens fast and then settles: at u = 0.5 the size is already 0.875 r. It starts from 0, where
    // ring draws nothing.
    const float size = r * (1 - v * v * v);
    const std::string& k = f.kind;
    // These kinds keep their full marks even when the budget is spent.
    const bool kept = k == "plate" || k == "rush" || k == "roar" || k == "crack" || k == "ascend";
    if (budget <= 0 && !kept) {
      ring(cv, p, size, c.with_alpha(v), 2.4f);
      cv.disk(p, 5 * v, WHITE.with_alpha(v));
      continue;
    }
    // Kept kinds are charged as well, so the budget can go below zero, and a run of them pushes
    // later common impacts to the simple form. A kind with no branch below also uses up a slot.
    --budget;
    if (k == "sunder" || k == "plate" || k == "roar" || k == "rush" || k == "loft" || k == "execute" || k == "ember") {
      burst_marks(cv, f, p, size, u, c);
    } else if (k == "surge") {
      Vec2 apex = p - Vec2{0, 40};
      ring(cv, p, size, AQUA.with_alpha(0.84f * v), 4.5f * v + 0.1f);
      cv.gem(apex, 32 * v, SUN.with_alpha(v), float(2 * s.t), 7);
      for (const Vec2f& q : f.line)
        if (finite(vec(q))) wire(cv, apex, cv.project(vec(q)) - Vec2{0, 19}, s.t, WHITE.with_alpha(v));
    } else if (k == "arc") {
      wire(cv, p - Vec2{3, 129}, p, s.t, AQUA.with_alpha(v));
      // The 0.29 offset moves this strand to another beat, so the two bolts do not jag alike.
      wire(cv, p - Vec2{33, 88}, p - Vec2{0, 22}, s.t + 0.29, AQUA.with_alpha(0.73f * v));
      cv.gem(p, 37 * v + 0.3f, WHITE.with_alpha(v), 0.3f * u, 6);
      Vec2 from = p;
      // The chain starts at the impact point itself and reads f.line from index 1. A point that is
      // not finite is skipped without moving from, so the next strand bridges the gap.
      for (size_t i = 1; i < f.line.size(); ++i) {
        if (!finite(vec(f.line[i]))) continue;
        Vec2 next = cv.project(vec(f.line[i])) - Vec2{0, 20};
        wire(cv, from, next, s.t + double(i), c.with_alpha(v));
        cv.gem(next, 16 * v + 0.35f, WHITE, float(4 * s.t), 4);
        from = next;
      }
      cv.glow(p, 52, c.with_alpha(v));
    } else if (k == "giant") {
      for (int j = 0; j < 8; ++j) {
        Vec2 d = unit(TAU * j / 8);
        cv.line(p + d * (0.55f * size), p + d * size, SUN.with_alpha(v), 5 * v + 0.5f);
        if (j % 2 == 0) cv.gem(p + d * size, 10 * v, WHITE, 0, 4);
      }
      ring(cv, p, size, SUN.with_alpha(v), 6 * v + 0.5f);
      ring(cv, p, 0.69f * size, WHITE.with_alpha(v), 2);
      // The hammer leans one way on the left half of the field and the other way on the right.
      float flip = f.p.x < 0 ? 1.0f : -1.0f;
      float pitch = flip * (0.85f + 0.34f * float(std::sin(M_PI * u)));
      // The last term starts the icon about 70 pixels up and brings it down by u = 0.19, close to
      // when the speed lines below stop at 0.22.
      Vec2 at = p + Vec2{std::sin(pitch), std::cos(pitch)} * 40 + Vec2{0, -370 * std::max(0.0f, 0.19f - u)};
      // The icon stays opaque until u = 0.32 and has faded out completely by 0.89.
      cv.icon(std::string("fly"), at, 134 + 31 * float(std::sin(M_PI * u)), -pitch,
              Color(1.0f, 0.92f, 0.72f, 1 - S(0.32, 0.89, u)));
      if (u < 0.22f)
        for (int j = 0; j < 3; ++j) {
          Vec2 a = p + Vec2{(j - 1) * 22.0f, -61.0f - 10 * j};
          cv.line(a, a - Vec2{0, 26}, SUN.with_alpha(0.62f), 3);
        }
    } else if (k == "shatter" || k == "collapse") {
      Color tint = k == "shatter" ? AQUA : PINK;
      for (int j = 0; j < 9; ++j) {
        float a = TAU * j / 9 + 0.18f;
        crystal(cv, p + unit(a) * size, 24 * v + 3, a + 0.39f * u, tint.with_alpha(v));
      }
      ring(cv, p, size, c.with_alpha(v), 5 * v + 0.3f);
    } else if (k == "nova") {
      cv.glow(p, 1.16f * r, FIRE.with_alpha(v));
      for (int j = 0; j < 8; ++j) {
        float a = TAU * j / 8 + 0.17f;
        Vec2 b = p + unit(a) * (0.71f * size);
        // The centres move outward with size while the disks shrink with v, so the fireball breaks
        // into separate puffs.
        cv.disk(b, 0.44f * r * v, FIRE.with_alpha(0.88f * v));
        cv.disk(b, 0.33f * r * v, SUN.with_alpha(v));
        cv.gem(p + unit(a) * size, 13 * v, WHITE, a, 5);
      }
      cv.gem(p, r * v, WHITE, 0.65f * u, 7);
      ring(cv, p, size, SUN.with_alpha(v), 3.8f);
    } else if (k == "ascend" || k == "crack") {
      Color tint = k == "ascend" ? c : SUN;
      ring(cv, p, size, tint.with_alpha(v), 4);
      for (int j = 0; j < 8; ++j) cv.gem(p + unit(0.7854f * j) * size, 13 * v, tint.with_alpha(v), 3 * u, 4);
    }
  }
}

// --- the lead hammers' ornament ----------------------------------------------------

void ForgeFx::stamp(Deck& cv, const Trial& s, Vec2 p, const Hammer& a, float r) {
  // Only lead hammers that are not on the way back get the ornament.
  if (!a.lead || a.back || !finite(p) || !(r > 0)) return;
  const Color hue = s.forge.color;
  const float angle = float(6 * s.t);
  const float size = r * (s.evolved ? 1.55f : 1.38f);
  if (cv.reduced17) {
    ring(cv, p, size, hue, 2.8f, 1.82f, angle);
    ring(cv, p, size, hue, 2.8f, 1.82f, angle + float(M_PI));
    return;
  }
  if (s.quality >= 3) cv.glow(p, 1.4f * size, hue.with_alpha(0.65f));
  const std::string& path = s.path_id;
  for (int k = 0; k < 2; ++k) {
    float at = angle + k * float(M_PI);
    ring(cv, p, size, hue, 3.1f, 2.3f, at);
    // q is where this half's arc begins, so the path's token rides on the end of the arc, opposite
    // its twin.
    Vec2 q = p + unit(at) * size;
    if (path == "ice") {
      crystal(cv, q, 13, angle, AQUA.with_alpha(0.94f));
    } else if (path == "arc") {
      wire(cv, q, p, s.t, AQUA);
    } else if (path == "magnet") {
      cv.disk(q, 7, k == 0 ? AQUA : PINK);
      ring(cv, q, 7, WHITE, 2);
    } else if (path == "giant") {
      cv.icon(std::string("fly"), q, 27, angle);
    } else if (path == "cyclone") {
      // The inner arcs turn against the outer ones because angle is negated.
      ring(cv, p, 0.83f * size, WHITE, 2.6f, 1.3f, -angle + k * float(M_PI));
    } else if (path == "nova") {
      cv.disk(q, 10, FIRE);
      cv.gem(q, 10, SUN, angle, 6);
    }
  }
  if (s.evolved) ring(cv, p, size + 6, hue.with_alpha(0.65f), 1.65f, 0.77f * TAU, -angle);
}

// --- boss marks ----------------------------------------------------------------

void ForgeFx::boss_fx(Deck& cv, const Trial& s) {
  // The null test must precede the position test, which reads through s.boss.
  if (!s.boss || s.cleared || !finite(vec(s.boss->p))) return;
  const Forge& fg = s.forge;
  const Vec2 p = cv.project(vec(s.boss->p)) - Vec2{0, 80};
  const double m = fg.boss_meter;
  const float a = float(5 * s.t);
  // Burning, exposed and held are tested separately, so their marks can show together, along with
  // one state mark from the chain below.
  if (s.t < fg.burn_until)
    for (int k = 0; k < 8; ++k) {
      Vec2 q = p + unit(k * float(M_PI / 4) + 0.58f * a) * 77;
      cv.gem(q, 10 + 3 * std::sin(a + k), FIRE, a, 6);
      cv.disk(q, 3.6f, WHITE);
    }
  if (s.t < fg.exposed_until)
    for (int k = 0; k < 3; ++k) ring(cv, p, 100.0f - 4 * k, fg.color, 3.2f, 0.81f, -2 * a + TAU * k / 3);
  if (s.t < fg.held_until) {
    if (s.path_id == "ice") {
      for (int k = 0; k < 7; ++k)
        crystal(cv, p + unit(TAU * k / 7) * 74, 19 + 4 * std::sin(a + k), TAU * k / 7, AQUA.with_alpha(0.86f));
    } else if (s.path_id == "magnet") {
      // Uses the held x with the boss's current y, so the tethers stretch sideways toward the
      // holding point.
      Vec2 anchor = cv.project({float(fg.held_x), s.boss->p.y}) - Vec2{0, 25};
      for (float side : {-1.0f, 1.0f}) {
        Vec2 hook = p + Vec2{side * 66, -15};
        wire(cv, hook, anchor, s.t + side, PINK.with_alpha(0.7f));
        cv.disk(hook, 7, side > 0 ? AQUA : PINK);
      }
    }
  }
  const std::string& state = fg.boss_state;
  if (state == "shell") {
    for (int k = 0; k < 7; ++k) {
      // Seven arcs of 0.77 start about 0.9 radians apart, leaving narrow gaps that make the shell
      // read as plates.
      float from = 0.27f * a + TAU * k / 7;
      ring(cv, p, 85, Color::rgb(0x3175ac), 8, 0.77f, from);
      ring(cv, p, 85, AQUA, 2.6f, 0.77f, from);
    }
    cv.bar({p.x - 55, p.y + 84, 110, 14}, std::clamp(m, 0.0, 1.0), AQUA);
  } else if (state == "devour") {
    for (int k = 0; k < 5; ++k) {
      Vec2 from = p + unit(a + TAU * k / 5) * 76;
      cv.line(from, from + (p - from) * 0.32f, SUN, 3);
    }
    cv.bar({p.x - 55, p.y + 84, 110, 14}, std::clamp(m, 0.0, 1.0), SUN);
  } else if (state == "dash" || state == "inhale") {
    for (int k = 0; k < 3; ++k) {
      // Three chevrons 21 pixels apart scroll down a 63 pixel loop, so one wraps to the top as the
      // others move on and the spacing stays even.
      Vec2 y = p + Vec2{0, 77 + float(pmod(11 * a + 21 * k, 63))};
      for (float side : {-1.0f, 1.0f}) cv.line(y + Vec2{side * 13, -9}, y, Color::rgb(0xff9156), 4);
    }
  } else if (state == "weak") {
    for (int k = 0; k < 4; ++k)
      ring(cv, p, 87 + 4 * std::sin(a), SUN.with_alpha(0.78f), 3, 0.69f, 0.34f * a + k * float(M_PI / 2));
  } else if (state == "sleep") {
    for (int k = 0; k < 2; ++k)
      cv.text("Z", p.x + 69 + 19 * k + 4 * std::sin(a), p.y - 31 - 25 * k, k ? 26.0f : 22.0f, AQUA, 4);
  } else if (state == "swap") {
    // The boss's side, not the meter: the marker stands over the lane it jumps to.
    const float side = float(s.on_lane(s.boss->p.x));
    // Negating side puts the marker across the centre line: side 1 gives x = -0.58. The arrow
    // takes the same negated sign.
    Vec2 q = cv.project({-0.58f * side, s.boss->p.y}) - Vec2{0, 63};
    ring(cv, q, 46 + 6 * std::sin(a), PINK, 4);
    cv.arrow(q, WHITE, -side);
  }
}

}  // namespace qv
