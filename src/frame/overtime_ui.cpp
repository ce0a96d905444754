/*
 * Paints the night mods on two layers. The overlay calls draw the offer board, the badges and the
 * summary row through the Hud, taking language and clocks from its host, while field draws on the
 * battlefield canvas. Nothing is kept between frames: positions, pulses and fades are worked out
 * anew from the model's time, the interface clock and the fields of Overtime. Card data is looked
 * up by key in the `cards` table, and each text falls back to its first language when the current
 * one has no entry. The second half holds the time helpers that field and cart_x share.
 */
#include "frame/overtime_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/quorvane.h"
#include "shift/trial.h"

namespace qv {

namespace {

// A plain string serves every language as it is. An array is indexed by language and falls back to
// its first entry, so with two entries lang 2 shows entry 0. An empty array or any other type
// gives an empty string.
std::string text_in(const json& row, int lang) {
  if (!row.is_array() || row.empty()) return row.is_string() ? row.get<std::string>() : "";
  return to_str(row[size_t(lang) < row.size() ? size_t(lang) : 0]);
}

std::string text_in(const Overtime::Text& row, int lang) {
  if (row.empty()) return "";
  return row[size_t(lang) < row.size() ? size_t(lang) : 0];
}

// The pattern goes to snprintf, so it may hold at most two %d, and a literal percent sign must be
// written %%. A pattern with one %d ignores b. Results longer than 255 bytes are cut.
std::string filled(const std::string& pattern, int a, int b = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
  return buf;
}

// An arc through n points evenly spaced from angle a to angle b.
void arc(Hud& ui, Vec2 c, float r, float a, float b, int n, Color col, float width) {
  // The Hud counts segments, not points, so n points become n - 1 segments, with at least one.
  ui.draw_arc(c, r, a, b, std::max(1, n - 1), col, width, true);
}

Color tint_of(const json& card) { return Color::hex(jstr(card, "color", "ffffff")); }

}  // namespace

// The text is measured once and the size scaled by the overshoot: size 26 measuring 340 wide for a
// width of 272 gives 26 * 272 / 340 = 20.8, floored to 20. At the floor of 13 a very long text can
// still run past w. Without a font the size comes back unchanged.
float OvertimeUi::fitted_size(const Hud& ui, const std::string& txt, float size, float w) {
  int lang = ui.host ? ui.host->locale_index() : 0;
  FontRef font = lang == 0 ? Style::Heavy() : Style::Intl();
  if (!font) return size;
  float width = font->string_width(txt, size);
  if (width > w) size = std::max(13.0f, std::floor(size * w / width));
  return size;
}

void OvertimeUi::line_text(Hud& ui, const std::string& txt, Vec2 center, float size, float w, Color c, bool left) {
  ui.text(txt, center.x, center.y, fitted_size(ui, txt, size, w), c, 1, left ? -1 : 0);
}

void OvertimeUi::tickets(Hud& ui, const Trial& s) {
  if (!s.extra || !ui.host) return;
  const Overtime& ex = *s.extra;
  const Quorvane& h = *ui.host;
  int lang = h.locale_index();
  double clock = ui.clock;

  ui.box(ui.frame, Color::hex("041225ec"), 0);
  ui.sound_button();
  ui.glow({270, 157}, 178, Color::hex("3879ca66"));

  ui.box({144, 91, 252, 43}, Color::hex("123662"), 18, ICE, 1);
  ui.text(h.words("夜班改装", "NIGHT MODS", "夜勤改造") +
              filled("   %d / %d", int(ex.next), int(ex.milestones.size())),
          270, 112, 19, ICE);
  ui.text(h.words("飞锤加点料！", "Pick a perk!", "ハンマー強化！"), 270, 192, 43, GOLD, 5);
  ui.text(filled(h.words("击退 %d 只   ·   选一项继续", "%d KOs   ·   Choose to resume", "%d 撃破   ·   １つ選んで再開"),
                 int(s.kos)),
          270, 252, 20, MILK, 2);

  const Color base = Color::hex("102847");
  for (size_t j = 0; j < ex.offers.size() && j < 3; ++j) {
    const std::string& key = ex.offers[j];
    const json& card = jget(ex.cards, key);
    Color tint = tint_of(card);
    // Cards slide in one after another: card j starts 0.045 * j seconds after the board opens and
    // takes 0.19 s, so card 2 moves from 0.09 to 0.28 s. This relies on module_time being zeroed
    // when the draft opens.
    double u = std::clamp((h.module_time - 0.045 * double(j)) / 0.19, 0.0, 1.0);
    Rect r = Hud::option_area(int(j));
    // The cubic makes the card start 82 units to the right, move fast at first and settle gently
    // into its place.
    r.x += float(std::pow(1 - u, 3) * 82);
    ui.box(r, base.lerp(tint, 0.065f), 22, tint, 3, 6);

    Vec2 c = r.pos() + Vec2{65, 65};
    float pulse = float(std::sin(4 * clock + double(j)));
    ui.disk(c, 48, tint.with_alpha(0.13f));
    arc(ui, c, 46, 0.22f, float(2 * M_PI - 0.25), 42, tint.with_alpha(0.48f), 2);
    ui.glow(c, 56, tint.with_alpha(0.35f));
    ui.icon(jstr(card, "icon"), c, 73 + 4 * pulse, 0.15f * pulse);
    if (key == "split")
      for (int side : {-1, 1})
        ui.icon(std::string("fly"), c + Vec2{32.0f * side, -20 + 5 * pulse}, 31, 0.56f * side);
    if (key == "vortex")
      for (int k = 0; k < 3; ++k) {
        float a = float(2 * clock + 2 * M_PI * k / 3);
        ui.gem(c + Vec2{std::cos(a), std::sin(a)} * 42, 6, MILK, float(clock), 4);
      }

    // A card that pairs with something already gets the tag in its top right corner, so its title
    // is fitted to 272 instead of 289 to leave room.
    bool duo = !ex.pairing(key).empty();
    float x = r.x + 134;
    line_text(ui, text_in(jget(card, "title"), lang), {x, c.y - 24}, 26, duo ? 272 : 289, tint, true);
    line_text(ui, text_in(jget(card, "hint"), lang), {x, c.y + 22}, 18, 305, MILK, true);
    if (duo) {
      Vec2 tag = r.pos() + Vec2{406, 5};
      ui.box({tag.x - 41, tag.y - 16, 82, 32}, GOLD, 10);
      ui.text(h.words("联动", "DUO", "連携"), tag.x, tag.y, 17, INK);
    }
  }

  if (ex.chosen.empty()) {
    ui.text(h.words("本夜有效   ·   不消耗材料", "One night only · Free", "今夜限定・素材不要"), 270, 813, 19, FOG);
    return;
  }
  const json& first = jget(ex.cards, ex.chosen.front());
  ui.icon(jstr(first, "icon"), {91, 814}, 50, -0.15f);
  line_text(ui, h.words("已装 ", "Equipped: ", "装備中 ") + text_in(jget(first, "title"), lang), {296, 800}, 19, 340,
            tint_of(first));
  bool any_duo = std::any_of(ex.offers.begin(), ex.offers.end(), [&](const std::string& k) {
    return !ex.pairing(k).empty();
  });
  if (any_duo) {
    // The config holds a damage factor and the text wants the gain in percent. Rounding matters: a
    // factor of 1.15 comes out as 14.99... in floating point, which a plain cast would show as 14.
    double force = jnum(jget(Overtime::config(), "duo"), "force", 1);
    line_text(ui, filled(h.words("联动额外增加 %d%% 伤害", "Duo grants +%d%% damage", "連携で威力＋%d%%"),
                         int(std::lround((force - 1) * 100))),
              {296, 831}, 17, 340, GOLD);
  } else {
    line_text(ui, h.words("新效果会一起保留", "Both effects stay active", "両方の効果が続く"), {296, 831}, 17, 340, FOG);
  }
}

void OvertimeUi::card_summary(Hud& ui, const Overtime* ex) {
  if (!ex || ex->chosen.empty() || !ui.host) return;
  int lang = ui.host->locale_index();
  // Centres the row on x = 270 with 50 units between icons: three cards stand at 220, 270 and 320.
  float x0 = 270 - 25.0f * float(ex->chosen.size() - 1);
  std::string titles;
  for (size_t i = 0; i < ex->chosen.size(); ++i) {
    const json& card = jget(ex->cards, ex->chosen[i]);
    Vec2 p{x0 + 50.0f * float(i), 837};
    ui.disk(p, 24, INK);
    arc(ui, p, 23, 0, float(2 * M_PI), 32, tint_of(card), 2);
    ui.icon(jstr(card, "icon"), p, 36);
    if (i) titles += "  +  ";
    titles += text_in(jget(card, "title"), lang);
  }
  // A named combination takes the place of the joined titles.
  if (!ex->combo.empty())
    line_text(ui, text_in(ex->combo, lang), {270, 880}, 21, 451, GOLD);
  else
    line_text(ui, titles, {270, 880}, 21, 451, MILK);
}

void OvertimeUi::live(Hud& ui, const Trial& s) {
  if (!s.extra || !ui.host) return;
  if (s.danger != 0 || s.ink.busy()) return;  // the warnings take the space
  const Overtime& ex = *s.extra;
  const Quorvane& h = *ui.host;
  Vec2 at{35, ui.skill_center().y - 88};
  for (const std::string& key : ex.chosen) {
    const json& card = jget(ex.cards, key);
    Color tint = tint_of(card);
    // A badge glows and rocks while its effect is running; cards other than these three keep a
    // still badge.
    bool working = (key == "temper" && s.t < ex.angry_until) || (key == "finish" && ex.frenzy) ||
                   (key == "rush" && ex.hurry >= 1);
    float rock = 0;
    if (working) {
      ui.glow(at, 40, tint.with_alpha(0.55f));
      rock = float(0.2 * std::sin(8 * s.t));
    }
    ui.disk(at, 22, INK);
    // For "rush" the ring is a gauge that starts at the top: hurry 0.5 ends at 0.5 pi, half a
    // turn, and hurry 1 at 1.5 pi, a full one. The minimum of 0.04 keeps a sliver visible at zero.
    // Other cards get a full ring.
    float end = key == "rush" ? float((-0.5 + 2 * std::max(0.04, ex.hurry)) * M_PI) : float(1.5 * M_PI);
    arc(ui, at, 21, float(-M_PI / 2), end, 30, tint, 3);
    ui.icon(jstr(card, "icon"), at, 34, rock);
    at.x += 50;
  }

  if (ex.active && ex.kind == "truck" && !ex.paid) {
    ui.box({164, 168, 212, 44}, INK, 13, ICE, 1);
    ui.text(h.words("夜宵车", "Snacks", "夜食便"), 212, 190, 16, GOLD);
    // A zero or negative need would break the division below, so it is raised to a tiny positive
    // value and the bar shows full as soon as the meter holds anything.
    double need = std::max(1e-9, jnum(ex.night, "need", 1));
    ui.bar({256, 182, 96, 14}, std::min(ex.cart_meter / need, 1.0), ICE);
    ui.arrow({363, 189}, MILK, float(ex.cart_dir));
  }
}

}  // namespace qv

namespace qv {

namespace {

// The start of the first time window, from which the cart's motion is counted. A missing or
// malformed window list counts as starting at 0.
double window_start(const Overtime& ex) {
  const json& w = jget(ex.night, "t");
  if (!w.is_array() || w.empty() || !w[0].is_array() || w[0].empty()) return 0;
  return to_num(w[0][0]);
}

// x positive-modulo y; 0 for anything not finite.
double pmod(double x, double y) {
  if (!std::isfinite(x) || !(y > 0)) return 0;
  double r = std::fmod(x, y);
  if (r < 0) r += y;
  // Adding y to a tiny negative remainder can round up to y itself; returning 0 then keeps the
  // result below y.
  return r >= y ? 0 : r;
}

bool truck_showing(const Overtime& ex) { return ex.active && ex.kind == "truck" && !ex.paid; }

}  // namespace

float OvertimeUi::cart_x(const Overtime& ex, double t) {
  const double tau = t - window_start(ex);
  // A switch period of 0 is refused at load; a broken one here leaves the cart parked.
  const double sw = jnum(ex.night, "switch", 0);
  const float side = float(ex.cart_dir) * 0.68f;
  // No crossing is drawn in the first period, as the cart has not come from the other side yet.
  if (!(sw > 0) || !(tau > sw)) return side;
  const double u = pmod(tau, sw);
  // After each switch the cart crosses from the opposite side in 0.6 s and then waits. With
  // cart_dir 1 and a period of 4, tau 4.3 gives u = 0.3 and lane 0, and tau 4.6 gives 0.68. It
  // counts on cart_dir already naming the side being driven to.
  return side * float(-1 + 2 * Style::smoothstep(0, 0.6, u));
}

void OvertimeUi::field(Deck& h, const Trial& s) {
  if (!s.extra) return;
  const Overtime& ex = *s.extra;
  const double power = ex.blackout(s.t);
  if (power > 0) {
    for (float side : {-1.0f, 1.0f}) {
      // The half of the field matching the model's side gets 36% of the darkness, the other half
      // all of it.
      float a = float(side == float(s.side()) ? power * 0.36 : power);
      h.lane_rect(0, 2.8f * side, 0.04f, 1.21f, Color(0.007f, 0.025f, 0.11f, std::min(1.0f, a)));
    }
    float lane = float(s.lane);
    h.glow(h.at(lane, 0.3f), 192, Color::hex("ffe19845"));
    h.line(h.at(lane, 0.05f), h.at(lane, 0.93f), Color::hex("ffeb912c"), 8);
  }
  if (truck_showing(ex)) {
    const double tau = s.t - window_start(ex);
    cart(h, h.at(cart_x(ex, s.t), 0.275f), tau, ex.cart_dir == s.side());
  }
  if (ex.active && ex.kind == "rebel" && ex.hat >= 0) {
    for (const WalkerPtr& e : s.enemies) {
      // The hat belongs to one walker, found by its uid. The search ends at that walker even if
      // its position is not finite and no hat is drawn.
      if (!e || e->uid != ex.hat) continue;
      if (std::isfinite(e->p.x) && std::isfinite(e->p.y)) {
        Vec2 p = h.project({e->p.x, e->p.y}) - Vec2{0, 56 * Style::size_at(e->p.y)};
        h.disk(p, 12, GOLD);
        h.line(p + Vec2{-16, 6}, p + Vec2{16, 6}, INK, 9);
        h.line(p + Vec2{-16, 6}, p + Vec2{16, 6}, GOLD, 5);
      }
      break;
    }
  }
  for (const Overtime::Spark& k : ex.sparks) {
    // A life of zero or less is skipped before the division by it below, and a position that is
    // not finite never reaches the projection.
    if (!(k.life > 0) || !std::isfinite(k.p.x) || !std::isfinite(k.p.y)) continue;
    float f = std::clamp(float(k.age / k.life), 0.0f, 1.0f);
    Color c = Color::hex(k.tint).with_alpha(1 - f);
    Vec2 p = h.project({k.p.x, k.p.y}) - Vec2{0, 18};
    // The ring opens from a quarter of its full radius, quickly at first because of the square
    // root: a quarter of the way through its life it is already at 0.25 + 0.75 * 0.5 = 0.625.
    float radius = std::max(10.0f, 425 * float(k.r) * Style::size_at(k.p.y)) * (0.25f + 0.75f * std::sqrt(f));
    h.draw_arc(p, radius, 0.2f + 2 * f, 5.2f + 2 * f, 35, c, 4 - 2 * f, true);
    for (int j = 0; j < 4; ++j) {
      float a = 3 * f + j * float(M_PI / 2);
      Vec2 d{std::cos(a), std::sin(a)};
      h.line(p + d * (0.88f * radius), p + d * (radius + 14), c, 3);
    }
  }
}

void OvertimeUi::cart(Deck& h, Vec2 p, double t, bool lit) {
  const Color c = lit ? ICE : GOLD;
  const float ft = float(t);
  h.shadow(p + Vec2{0, 24}, 69);
  h.glow(p, 61, c.with_alpha(lit ? 0.3f : 0.16f));
  for (float side : {-1.0f, 1.0f}) {
    Vec2 w = p + Vec2{21 * side, 20};
    h.disk(w, 11, INK);
    h.disk(w, 6, c);
    h.line(w, w + Vec2{std::cos(9 * ft), std::sin(9 * ft)} * 6, INK, 3);
  }
  // Only the body bobs with b; the wheels and the shadow stay on p, so the cart keeps its contact
  // with the ground.
  const Vec2 b = p + Vec2{0, 2 * std::sin(12 * ft)};
  h.box({b.x - 37, b.y - 15, 74, 36}, Color::rgb(0xce5a26), 11, INK, 3);
  h.box({b.x - 28, b.y - 28, 56, 36}, Color::rgb(0xfff2c4), 9, INK, 3);
  for (int k = 0; k < 6; ++k)
    h.box({b.x - 36 + 12 * k, b.y - 34, 13, 14}, k % 2 ? Color::rgb(0xff634c) : MILK, 4);
  for (float side : {-1.0f, 1.0f}) h.disk(b + Vec2{11 * side, -9}, 4, INK);
  h.draw_arc(b - Vec2{0, 8}, 6, 0, float(M_PI), 13, INK, 2, true);
  h.line(b + Vec2{-20, 13}, b + Vec2{20, 13}, c, 5);
  for (int k = 0; k < 3; ++k) {
    // Each puff loops through f from 0 to 1, a third of a cycle apart, rising, growing and fading
    // out before it starts again at the chimney.
    float f = float(pmod(1.46 * t + 0.33 * k, 1.0));
    h.disk(b + Vec2{15 + 4 * std::sin(6 * f + k), -40 - 28 * f}, 3 + 4 * f, MILK.with_alpha(0.62f * (1 - f)));
  }
}

}  // namespace qv
