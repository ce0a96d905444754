// The loot's pictures: drops popping out of a kill and flying to their counter,
// and the two counters at the top of the night with their "+%d" pop-ups. The
// pieces are drawn from shapes so they stay sharp at every size they fly at.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "view/loot_view.h"

#include "kit/style.h"

namespace qv {

namespace {

const Color GOLD_TINT = Color::hex("ffda4f");
const Color ALLOY_TINT = Color::hex("71f7ff");
const Color COIN_RIM = Color::hex("e0862a");
const Color COIN_DEEP = Color::hex("f2b134");
const Color COIN_SHINE = Color::hex("fff3b8");
const Color INGOT_TOP = Color::hex("d9fdff");
const Color INGOT_SIDE = Color::hex("2f98bb");

Color tint_of(bool ore) { return ore ? ALLOY_TINT : GOLD_TINT; }

// A gold coin of layered ovals; `squeeze` (0..1] narrows it as it turns.
void coin(Style& c, Vec2 p, float r, float squeeze) {
  float w = r * squeeze;
  c.oval(p, w + 2.6f, r + 2.6f, Style::INK);
  c.oval(p, w, r, COIN_RIM);
  c.oval(p - Vec2{0.07f * w, 0.06f * r}, 0.82f * w, 0.82f * r, GOLD_TINT);
  c.oval(p - Vec2{0.05f * w, 0.04f * r}, 0.5f * w, 0.5f * r, COIN_DEEP);
  c.oval(p - Vec2{0.04f * w, 0.06f * r}, 0.34f * w, 0.34f * r, GOLD_TINT);
  c.oval(p + Vec2{-0.3f * w, -0.42f * r}, 0.2f * w, 0.13f * r, COIN_SHINE);
}

// An alloy ingot: the front, top and end faces of a slanted bar, tilted by `tilt`.
void ingot(Style& c, Vec2 p, float r, float tilt) {
  float cs = std::cos(tilt), sn = std::sin(tilt);
  auto at = [&](float x, float y) { return p + Vec2{(x * cs - y * sn) * r, (x * sn + y * cs) * r}; };
  auto grown = [&](float x, float y) { return at(x * 1.13f, y * 1.2f); };
  // Silhouette first, in ink, a little larger.
  c.draw_colored_polygon({grown(-1.0f, 0.5f), grown(0.72f, 0.5f), grown(1.0f, 0.1f), grown(0.8f, -0.45f),
                          grown(-0.52f, -0.45f), grown(-0.8f, -0.05f)},
                         Style::INK);
  c.draw_colored_polygon({at(-1.0f, 0.5f), at(0.72f, 0.5f), at(0.5f, -0.05f), at(-0.8f, -0.05f)}, ALLOY_TINT);
  c.draw_colored_polygon({at(-0.8f, -0.05f), at(0.5f, -0.05f), at(0.8f, -0.45f), at(-0.52f, -0.45f)}, INGOT_TOP);
  c.draw_colored_polygon({at(0.72f, 0.5f), at(1.0f, 0.1f), at(0.8f, -0.45f), at(0.5f, -0.05f)}, INGOT_SIDE);
  c.line(at(-0.62f, 0.16f), at(0.3f, 0.16f), INGOT_TOP.with_alpha(0.8f), std::max(1.0f, 0.12f * r));
}

void piece(Style& c, Vec2 p, float r, bool ore, float motion) {
  if (ore)
    ingot(c, p, r, 0.16f * std::sin(motion));
  else
    coin(c, p, r, 0.62f + 0.38f * std::fabs(std::cos(motion)));
}

void twinkle(Style& c, Vec2 p, float r, Color col, float spin) { c.gem(p, r, col, spin, 4); }

}  // namespace

void LootView::draw_field(Style& c, const Salvage& loot) {
  const Salvage::Rules& r = Salvage::rules();
  for (const Salvage::Drop& d : loot.drops) {
    double t = d.age;
    float flown = float(std::clamp((t - r.pop_time) / r.flight_time, 0.0, 1.0));
    float radius = (18.0f - 8.0f * flown) * float(Style::smoothstep(0, 0.08, t));
    if (radius < 1) continue;
    Color col = tint_of(d.ore);
    Vec2 at = Salvage::path(d, t);
    Vec2 prev = at;
    for (int j = 0; j < 4; ++j) {
      Vec2 next = Salvage::path(d, t - 0.028 * (j + 1));
      c.line(prev, next, col.with_alpha(0.65f - 0.14f * j), 12.0f - 2.0f * j);
      prev = next;
    }
    c.glow(at, 1.88f * radius, col);
    // Each drop turns at its own pace, seeded by where it fell.
    float motion = float(9.0 * t + 3.0 * d.p.x + 5.0 * d.p.y);
    piece(c, at, radius, d.ore, motion);
    twinkle(c, at + Vec2{0.62f, -0.66f} * radius, 0.42f * radius, Style::WHITE, float(5.0 * t));
    if (d.bonus) twinkle(c, at + Vec2{-1.02f, -0.12f} * radius, 0.5f * radius, Style::GOLD, float(-4.0 * t));
  }
}

void LootView::draw(Style& c, const Salvage& loot) {
  const Salvage::Rules& r = Salvage::rules();
  for (size_t k = 0; k < 2; ++k) {
    bool ore = k == 1;
    Vec2 centre = ore ? Salvage::METAL_COUNTER : Salvage::GOLD_COUNTER;
    Color col = tint_of(ore);
    float life = float(std::clamp(loot.pulse[k] / r.pulse_time, 0.0, 1.0));
    float u = std::sin(float(M_PI) * life);
    c.box({centre.x - 53, centre.y - 19, 106, 38}, Color::hex("0b1733e6"), 15, col.lightened(0.55f * u), 2 + u, 2);
    Vec2 icon = centre - Vec2{Salvage::ICON_OFFSET, 0};
    if (u > 0) c.glow(icon, 20 + 8 * u, col.with_alpha(u));
    piece(c, icon, 13 + 2.5f * u, ore, 0);
    int64_t total = ore ? loot.metal : loot.gold;
    c.text(std::to_string(total), icon.x + 19, centre.y, 22 + std::floor(3 * u), Style::MILK, 3, -1);
    if (loot.pulse[k] <= 0) continue;
    char line[32];
    std::snprintf(line, sizeof line, "+%lld", static_cast<long long>(loot.added[k]));
    Color ink = loot.boosted[k] ? Style::GOLD : col;
    float y = centre.y + 34 + 17 * life;
    float fs = 21;
    Style::TextFit fit = c.fit_text(line, centre.x, y, fs, 0);
    float half = fit.width * fit.squeeze / 2 + 11;
    c.text(line, centre.x, y, fs, ink, 3);
    float spin = float(c.clock * 3);
    twinkle(c, {centre.x - half, y - 2}, 6 + 2 * u, ink, spin);
    twinkle(c, {centre.x + half, y - 2}, 6 + 2 * u, ink, -spin);
  }
}

}  // namespace qv
