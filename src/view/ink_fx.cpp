/*
 * Draws one ink volley from the model's origin to its target lanes. draw first lays a path to each
 * finite target, so beams and landing marks lie beneath everything else, then takes one of two
 * branches: the charge-up at the source, or the shots in flight. Both branches finish with blob,
 * and the charge phase that draw computes also sets how tightly path closes its landing ring.
 */
#include "view/ink_fx.h"

#include <array>

#include "shift/trial.h"
#include "view/fx_math.h"

namespace qv {

using namespace fx;

void InkFx::draw(Deck& h, const Trial& s) {
  const Ink& ink = s.ink;
  if (!ink.busy() || !finite(vec(ink.origin))) return;
  const Vec2 source = h.project(vec(ink.origin)) - Vec2{0, 34};
  const bool charging = bool(ink.caster);
  // In flight the phase is fixed at 1, so the landing ring stays fully closed.
  const float phase = charging ? std::clamp(float(ink.charge), 0.0f, 1.0f) : 1.0f;
  for (double x : ink.targets)
    if (std::isfinite(x)) path(h, s, source, h.at(float(x), 0) - Vec2{0, 57}, x, phase);

  const float t = float(s.t);
  if (charging) {
    // A caster position that is not finite drops only the charge ring; the motes and the blob are
    // placed from source.
    if (finite(vec(ink.caster->p))) {
      Vec2 p = h.project(vec(ink.caster->p)) - Vec2{0, 49};
      float radius = 43 + 7 * phase;
      h.draw_arc(p, radius, float(-M_PI / 2), float(1.5 * M_PI), 43, LINE, 6, true);
      if (phase > 0) h.draw_arc(p, radius, float(-M_PI / 2), float(-M_PI / 2 + 2 * M_PI * phase), 43, HOT, 4, true);
    }
    for (int k = 0; k < 8; ++k) {
      // Eight motes an eighth of a cycle apart, each drawn from 68 pixels in to 18, so one is
      // always arriving as another sets out.
      float f = float(pmod(0.125 * k + 1.73 * s.t, 1.0));
      float reach = 68 + (18 - 68) * f;
      h.gem(source + unit(k * float(M_PI / 4) + 4 * t) * reach, 5.3f - 2 * f, RIM, 4 * t, 4);
    }
    blob(h, source, 6 + 12 * phase, s.t);
    return;
  }
  for (const Ink::Shot& shot : ink.shots) {
    if (!std::isfinite(shot.x)) continue;
    const Vec2 goal = h.at(float(shot.x), 0) - Vec2{0, 57};
    const float u = std::clamp(float(shot.u), 0.0f, 1.0f);
    const Vec2 pos = source + (goal - source) * u;
    const float len = dist(goal, source);
    // A goal exactly on the source has no direction, so straight down is used instead of dividing
    // by zero.
    const Vec2 d = len > 0 ? (goal - source) / len : Vec2{0, 1};
    const float r = 16 + 9 * u;
    // Counts down so that the small, faint far end is painted first and the larger puffs cover it.
    for (int k = 7; k >= 1; --k) {
      float f = k / 8.0f;
      // The trail never reaches back past the source.
      Vec2 q = pos - d * std::min(85 * f, u * len) + perp(d) * (5 * f * std::sin(31 * t + k));
      h.disk(q, r * (1 - f), HOT.with_alpha(1 - f));
      h.disk(q, 0.58f * r * (1 - f), PAPER.with_alpha(1 - f));
    }
    blob(h, pos, r, s.t);
  }
}

void InkFx::path(Deck& h, const Trial& s, Vec2 a, Vec2 b, double x, float phase) {
  const double radius = jnum(s.ink.rules, "radius");
  // A lane exactly radius away counts as in danger, since only a strictly greater distance is
  // safe.
  const bool safe = std::fabs(s.lane - x) > radius;
  const float R = float(radius * 210);
  const float pulse = float(0.5 + 0.5 * std::sin(18 * s.t));
  const Vec2 v = b - a;
  const float len = v.length();
  if (!(len > 0) || !std::isfinite(len)) return;
  const Vec2 n = perp(v / len);
  const Color c = safe ? RIM : HOT;

  h.draw_colored_polygon({a - n * 3, a + n * 3, b + n * 12, b - n * 12}, HOT.with_alpha(0.13f + 0.1f * pulse));
  for (int k = 0; k < 17; ++k) {
    float f = float(pmod(k / 17.0 + 0.21 * s.t, 1.0));
    // Dashes near either end are left out, which hides the jump when f wraps from 1 to 0.
    if (f < 0.04f || f > 0.96f) continue;
    Vec2 from = a + v * f, to = a + v * (f + 0.027f);
    h.draw_line(from, to, LINE, 5, true);
    h.draw_line(from, to, c, 2.8f, true);
  }

  const Vec2 q = b + Vec2{0, 55};
  const Color outline = safe ? c.with_alpha(0.57f) : c;
  if (R > 0.5f) {
    h.oval(q, R, 17, HOT.with_alpha(0.29f + 0.15f * pulse));
    // The rings lie on the ground: squashed about the mark, stroke widths included.
    const Transform2D keep = h.draw_transform();
    // Applied right to left: move q to the origin, squash the height, move back, then apply the
    // deck's own transform. The saved transform must be restored after the arcs, or later drawing
    // would be squashed too.
    h.draw_set_transform_matrix(keep * Transform2D::translate(q) * Transform2D::scaling({1, SQUASH}) *
                                Transform2D::translate(-q));
    const float full = float(2 * M_PI);
    h.draw_arc(q, R, 0, full, 37, LINE, 9, true);
    h.draw_arc(q, R, 0, full, 37, outline, 5, true);
    // This ring closes from 1.52 R onto the mark's edge as phase reaches 1, showing the time left.
    h.draw_arc(q, R * (1.52f - 0.52f * phase), 0, full, 37, PAPER, 2, true);
    h.draw_set_transform_matrix(keep);
  }
  for (float side : {-1.0f, 1.0f}) {
    Vec2 foot = q + Vec2{side * R, 0};
    h.line(foot, foot - Vec2{0, 35 + 9 * pulse}, outline, 4);
    h.gem(foot, 7, PAPER, 0, 4);
  }
  if (!safe) {
    // The clamp keeps the badge between x 29 and 511 even when the outermost marks lie beyond
    // that.
    Vec2 o{std::clamp(q.x, 29.0f, 511.0f), q.y - 166 - 5 * pulse};
    h.disk(o, 18, LINE);
    h.disk(o, 15, HOT);
    h.line(o - Vec2{0, 10}, o + Vec2{0, 3}, PAPER, 5);
    h.disk(o + Vec2{0, 9}, 2.6f, PAPER);
  }
}

void InkFx::blob(Deck& h, Vec2 p, float r, double clock) {
  if (!finite(p) || !(r > 0)) return;
  const float t = float(clock);
  h.glow(p, 2 * r, HOT.with_alpha(0.89f));
  for (int k = 0; k < 6; ++k)
    h.disk(p + unit(3 * t + float(2 * M_PI) * k / 6) * (0.92f * r), r * (0.25f + 0.066f * std::sin(14 * t + k)), RIM);
  // Each disk covers all but the rim of the one before, so the order from largest to smallest
  // makes the outlines.
  h.disk(p, 1.06f * r, LINE);
  h.disk(p, 0.97f * r, PAPER);
  h.disk(p, 0.88f * r, HOT);
  h.disk(p + Vec2{0, 0.08f * r}, 0.68f * r, CORE);
  h.draw_arc(p, 0.77f * r, 3.6f, 4.5f, 8, PAPER, 2.4f, true);
  for (float d : {-1.0f, 1.0f})
    h.line(p + Vec2{0.14f * d, 0.13f} * r, p + Vec2{0.5f * d, -0.15f} * r, PAPER, 0.18f * r);
  h.gem(p + Vec2{0.61f, -0.66f} * r, 0.26f * r, PAPER, 3 * t, 4);
}

}  // namespace qv
