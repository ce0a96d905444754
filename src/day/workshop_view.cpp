// The bench's screen on the overlay: the counter with tonight's boss and the
// queueing customers, the piece cards, the work table with its gesture guide,
// the crew strip, the loadout and spare-part boxes, LAUNCH and the footer.
#include <algorithm>
#include <cmath>

#include "day/bench_text.h"
#include "day/workshop.h"
#include "day/workshop_text.h"
#include "frame/quorvane.h"

namespace qv {

using namespace bench_text;

namespace {

const Color PANEL = Color::hex("10284aea");
const Color RIM = Color::hex("527797");
const Color CREAM = Color::hex("fff5d9");
const Color PEACH = Color::hex("ffd9c2");
const Color ORANGE = Color::hex("ff9a4d");
const Color DIM = Color::hex("0b1a36e6");
constexpr Rect BAND{0, 80, 540, 174};
// The feet stand 2 above the bottom of the band, at 254, so the front edge drawn from 238 to 256
// covers them.
constexpr Vec2 COUNTER{84, 252};  // feet of the customer being served

// Draws a text no wider than `max_w`, shrinking its size when it would be wider.
// The text is translated first, so the kit's guesses about translated widths stay out of the way.
void fitted(Hud& ui, const std::string& s, float x, float y, float fs, Color c, float max_w, int align = 0,
            float outline = 0) {
  // The size shrinks in proportion to the excess and is rounded down: a text 200 wide at size 20
  // with 150 allowed is drawn at 15. It stops at 10, so a very long text can still exceed max_w.
  // Without a font the width counts as 0 and the size is kept.
  std::string shown = LocalePack::localize(s);
  Style::TextFit fit = ui.fit_text(shown, x, y, fs, align);
  float w = fit.font ? fit.font->string_width(fit.value, fs) : 0;
  if (w > max_w && w > 0) fs = std::max(10.0f, std::floor(fs * max_w / w));
  ui.text(shown, x, y, fs, c, outline, align);
}

// Width of a text as it will be drawn at size `fs`.
float width_of(Hud& ui, const std::string& s, float fs) {
  Style::TextFit fit = ui.fit_text(s, 0, 0, fs, -1);
  return fit.font ? fit.font->string_width(fit.value, fs) : 0;
}

// Swings between 0 and 1 and starts at 0.5 when t is 0.
float pulse(double t, double speed = 5) { return float(0.5 + 0.5 * std::sin(speed * t)); }

// Takes the skin of the first mode in the stage, with 0 as the default, also when the stage has no
// modes.
int boss_kind(const Quorvane& h) {
  const json& modes = jget(h.stage, "modes");
  return modes.is_array() && !modes.empty() ? int(jint(modes[0], "skin", 0, 0, 8)) : 0;
}

void countertop(Hud& ui, const Workshop& s, const Quorvane& h) {
  // The station backdrop: the upper part of the picture behind the counter.
  if (TextureRef t = ui.lookup(std::string("ws_station"))) {
    // Only the top 63% of the picture is used. The larger of the two scales makes the cut cover
    // the whole band without distortion, centred sideways and aligned to the bottom of that part.
    // With a usable 1080 by 630 the scale is 0.5, the cut is 1080 by 348 and it starts at y 282.
    float tw = float(t->width()), th = float(t->height()) * 0.63f;
    float fit = std::max(BAND.w / tw, BAND.h / th);
    float sw = BAND.w / fit, sh = BAND.h / fit;
    ui.draw_texture_rect_region(t, BAND, {(tw - sw) / 2, th - sh, sw, sh});
    ui.box(BAND, Color::hex("06152d59"), 0);
  }
  ui.box({0, BAND.bottom() - 20, 540, 20}, Color::hex("5b3a2a"), 0);
  ui.line({0, BAND.bottom() - 20}, {540, BAND.bottom() - 20}, Color::hex("c98b5b"), 3);

  // Tonight's boss and what it fears.
  Rect head{14, 86, 512, 32};
  ui.box(head, Color::hex("0a1a3cd8"), 14, Color::hex("ff6373aa"), 2);
  float bob = float(2.5 * std::sin(3 * s.elapsed));
  ui.icon(boss_kind(h), {36, 101 + bob}, 34);
  std::string tonight = h.words("今晚", "Tonight", "今夜");
  ui.text(tonight, 60, 102, 15, Style::RED, 0, -1);
  // The forecast begins 10 past the measured label, whose width depends on the language, and gets
  // what remains up to x 518, inside the frame that ends at 526.
  float after = 60 + width_of(ui, tonight, 15) + 10;
  fitted(ui, h.forecast(), after, 102, 16, CREAM, 518 - after, -1);

  bool speaking = s.help.active >= 0;
  bool urgent = s.urgent();
  // Customers: k orders piece k + 1; the one whose index is the quality is at the counter.
  for (int k = 2; k >= 0; --k) {
    // Zero is the customer at the counter, a positive number a waiting place and -1 the one just
    // served. At quality 1, customer 2 waits in place 1, customer 1 is served and customer 0 is on
    // the way out.
    int place = k - s.quality;
    std::string look = Workshop::CUSTOMERS[size_t(s.visitors[size_t(k)])];
    std::string mood = "look";
    Vec2 feet = COUNTER;
    float size = 117;
    // Customers served before the latest one have already left.
    if (k < s.quality - 1) continue;
    if (k == s.quality - 1) {
      mood = "joy";
      // The last customer does not leave once the hammer is full. As transit falls from 1 to 0
      // they slide from x 6 to x 46 and stay there, smiling.
      if (s.quality >= 3 && k == 2) {
        feet = {46 - float(40 * s.transit), COUNTER.y};
        size = 104;
      } else if (s.transit > 0) {
        // The served customer walks off to the left as transit falls: x is 84 at 1, 9 at 0.5 and
        // -66 at 0, when the branch below stops drawing them.
        feet.x = COUNTER.x - float(150 * (1 - s.transit));
      } else {
        continue;
      }
    } else if (place == 0) {
      if (urgent || s.left <= 0) {
        mood = "gasp";
        feet.x += float(2.5 * std::sin(s.elapsed * 47));
      }
    } else {
      // Waiting customers get smaller with distance: place 1 is 99 tall at x 420 and place 2 is 89
      // at x 490.
      size = std::max(69.0f, 99.0f - 10 * (place - 1));
      feet = {350.0f + 70 * place, COUNTER.y};
    }
    if (speaking && k <= s.quality) continue;  // room for the crew member's portrait
    ui.shadow(feet + Vec2{0, -20}, size * 0.7f);
    ui.pen("ws_visitor_" + look + "_" + mood, feet - Vec2{0, size / 2}, {size, size}, 0, Style::WHITE,
           k == s.quality - 1 && s.quality < 3);
  }
  // The counter's front edge hides the customers' feet.
  ui.box({0, BAND.bottom() - 16, 540, 18}, Color::hex("7a4d33"), 0);
  ui.line({0, BAND.bottom() - 16}, {540, BAND.bottom() - 16}, Color::hex("e0a56e"), 2);

  bench_screen::Bubble b = bench_screen::bubble(s, h);
  Rect bub{150, 124, 376, 62};
  Color fill = CREAM, edge = Color::hex("c9b48a");
  // A crew speaker tints the bubble with their own colour. This is tested before urgency, which
  // bubble() clears for crew remarks anyway.
  if (b.crew >= 0) {
    Color c = s.help.data.assist[size_t(b.crew)].color;
    fill = CREAM.lerp(c, 0.28f);
    edge = c;
  } else if (b.urgent) {
    fill = PEACH;
    edge = ORANGE;
  }
  ui.box(bub, fill, 18, edge, 3, 3);
  // The tail points left and down, towards whoever stands at the counter.
  ui.quad({bub.x + 2, bub.y + 30}, {bub.x - 16, bub.y + 48}, {bub.x + 2, bub.y + 44}, {bub.x + 2, bub.y + 36}, fill);
  Color ink = b.urgent ? Color::hex("c2283a") : Style::INK;
  fitted(ui, b.head, bub.center().x, bub.y + 21, 19, ink, bub.w - 20);
  fitted(ui, b.sub, bub.center().x, bub.y + 46, 14, b.urgent ? Color::hex("d2452f") : Color::hex("3b4c6b"), bub.w - 20);

  if (speaking) s.help.speak(ui, s);

  // The countdown.
  if (s.running()) {
    // While a crew member talks the bar starts further right. Both versions end at x 456, so the
    // seconds beside it do not jump.
    bool talk = speaking && s.left > 0;
    Rect bar{talk ? 232.0f : 150.0f, 192, talk ? 224.0f : 306.0f, 14};
    // The check on span avoids dividing by zero and shows an empty bar instead.
    ui.bar(bar, s.span > 0 ? s.left / s.span : 0, urgent ? Style::RED : Color::hex("58b6ff"));
    std::string secs = format("%.1f", s.left) + h.words(" 秒", " s", " 秒");
    ui.text(secs, bar.right() + 36, bar.center().y, 15, urgent ? Style::RED : CREAM, 3);
  }
}

void choices(Hud& ui, const Workshop& s, const Quorvane& h) {
  for (int i = 0; i < 3; ++i) {
    Rect r = Workshop::card(i);
    bench_screen::Card c = bench_screen::card(s, h, i);
    // The pulse only varies the size of a lit card's icon, between 50 and 55.
    float glow = c.lit ? pulse(s.elapsed) : 0;
    if (c.lit) ui.glow(r.center(), 100, c.color.with_alpha(0.7f));
    ui.box(r, c.dim ? DIM : Color::hex("0f2347f0"), 16, c.lit ? c.color : c.color.with_alpha(0.45f), c.lit ? 4.0f : 2.0f,
           3);
    ui.box({r.x + 6, r.y + 6, 60, 60}, c.color.with_alpha(c.dim ? 0.12f : 0.22f), 14);
    // The empty literal makes the conditional produce a temporary string, kept alive by the
    // reference for this pass of the loop. Tools are read only when there are exactly three
    // pieces, one for each card.
    const std::string& tool = s.pieces.size() == 3 ? s.pieces[size_t(i)].tool : "";
    float size = 50 + (c.lit ? 5 * glow : 0);
    ui.icon(tool, {r.x + 36, r.y + 36}, size, 0, c.dim ? Color(1, 1, 1, 0.4f) : Style::WHITE);
    fitted(ui, c.title, r.x + 117, r.y + 26, 18, c.dim ? Style::FOG : c.color.lightened(0.3f), 92, 0, 3);
    fitted(ui, c.line, r.x + 117, r.y + 50, 14, c.gold_line ? Style::GOLD : Style::MILK, 94);
    ui.line({r.x + 12, r.y + 74}, {r.right() - 12, r.y + 74}, c.color.with_alpha(0.3f), 1);
    fitted(ui, c.small, r.center().x, r.y + 92, 13, c.dim ? Color::hex("8ea3c0") : Style::FOG, r.w - 16);
    if (!c.badge.empty()) {
      Rect tag{r.x + 14, r.bottom() - 10, r.w - 28, 20};
      ui.box(tag, Style::GOLD, 10, Style::INK, 2);
      fitted(ui, c.badge, tag.center().x, tag.center().y, 12, Style::INK, tag.w - 10);
    }
    if (c.made) {
      Vec2 at{r.right() - 14, r.y + 12};
      ui.disk(at, 13, Style::INK);
      ui.disk(at, 10, Color::hex("5fe38a"));
      ui.draw_polyline({at + Vec2{-5, 0}, at + Vec2{-1, 4}, at + Vec2{5, -4}}, Style::INK, 3, true);
    }
    if (c.lit) ui.gem({r.center().x, r.bottom() + 4}, 7, c.color, 0, 3);
  }
}

// Shows a tool sliding along a rail. Until a finger is down it sways 60 to each side as a
// demonstration; after that it follows the lever.
void crank_guide(Hud& ui, const Workshop& s, Color col, const std::string& tool) {
  Vec2 o = Workshop::ORIGIN;
  ui.box({o.x - 110, o.y - 6, 220, 12}, Color::hex("2a4266"), 6, col.with_alpha(0.6f), 2);
  ui.arrow({o.x - 124, o.y}, col, -1);
  ui.arrow({o.x + 124, o.y}, col, 1);
  bool held = s.finger >= 0;
  float x = held ? s.lever.x : float(60 * std::sin(2.4 * s.elapsed));
  Vec2 at{o.x + x, o.y};
  if (held)
    for (float end : {-110.0f, 110.0f}) {
      Vec2 e{o.x + end, o.y};
      Vec2 mid = (at + e) * 0.5f + Vec2{0, float(4 * std::sin(40 * s.elapsed + end))};
      ui.draw_polyline({at, mid, e}, col.with_alpha(0.8f), 2, true);
    }
  ui.glow(at, 46, col.with_alpha(0.5f));
  ui.icon(tool, at, 74, float(0.15 * x / 88));
  // How many sweeps are counted.
  int need = s.selected() ? int(std::max(1.0, std::ceil(s.selected()->strokes * (s.help.quick ? s.help.data.boost : 1)))) : 1;
  // Shows one dot for each required sweep, up to 12, and fills those already done. Quick help
  // scales the strokes by boost, rounded up and never below 1: 5 strokes at 0.5 need 3. For 3 the
  // row starts 22 left of the centre.
  for (int k = 0; k < need && k < 12; ++k) {
    float px = o.x - (need - 1) * 11.0f + 22 * k;
    ui.disk({px, o.y + 58}, 6, k < s.stroke ? col : Color::hex("2a4266"));
  }
}

// Progress drives the whole picture: the plate sinks by up to 60 while the tool is squashed
// beneath it. The arrows bounce with elapsed time, so they keep moving even when nothing is
// pressed.
void press_guide(Hud& ui, const Workshop& s, Color col, const std::string& tool) {
  Vec2 o = Workshop::ORIGIN;
  float sink = float(60 * s.progress);
  for (float side : {-1.0f, 1.0f}) {
    float x = o.x + side * 98;
    float bounce = float(8 * pulse(s.elapsed, 6));
    ui.line({x, o.y - 58 + bounce}, {x, o.y + 2 + bounce}, col, 5);
    ui.draw_polyline({{x - 12, o.y - 10 + bounce}, {x, o.y + 4 + bounce}, {x + 12, o.y - 10 + bounce}}, col, 5, true);
  }
  ui.box({o.x - 70, o.y - 70 + sink, 140, 16}, Color::hex("8fa7c8"), 6, Style::INK, 3);
  ui.line({o.x, o.y - 96}, {o.x, o.y - 70 + sink}, Color::hex("8fa7c8"), 8);
  // Width grows as height shrinks, keeping the area constant. At full progress the factor is 0.7,
  // which makes the tool about 114 wide and 56 high.
  float squeeze = 1 - 0.3f * float(s.progress);
  ui.pen(tool, {o.x, o.y + 8 + sink / 2}, {80 / squeeze, 80 * squeeze});
  ui.box({o.x - 90, o.y + 48, 180, 10}, Color::hex("2a4266"), 5);
}

void wheel_guide(Hud& ui, const Workshop& s, Color col, const std::string& tool) {
  Vec2 o = Workshop::ORIGIN;
  float r = 84;
  float turn = float(0.9 * s.elapsed);
  // Two arcs of 2.2 radians lie half a turn apart, each with an arrowhead at its leading end.
  // There dir runs along the circle and nrm points outwards, so the head shows the direction of
  // turning.
  for (int k = 0; k < 2; ++k) {
    float a0 = turn + float(k * M_PI);
    ui.draw_arc(o, r, a0, a0 + 2.2f, 24, col.with_alpha(0.8f), 5, true);
    Vec2 tip = o + Vec2{std::cos(a0 + 2.2f), std::sin(a0 + 2.2f)} * r;
    Vec2 dir{-std::sin(a0 + 2.2f), std::cos(a0 + 2.2f)};
    Vec2 nrm{std::cos(a0 + 2.2f), std::sin(a0 + 2.2f)};
    ui.draw_colored_polygon({tip + dir * 14, tip + nrm * 10, tip - nrm * 10}, col);
  }
  ui.glow(o, 60, col.with_alpha(0.45f));
  // The tool turns by the bench's own spin, while the arcs turn with elapsed time and only suggest
  // the gesture.
  ui.icon(tool, o, 84, float(s.spin));
  if (s.finger >= 0) {
    Vec2 d = s.lever;
    float len = d.length();
    // Keeps the knob within 86 of the centre without changing its direction: a lever pulled 172
    // away is halved. Only this local copy is shortened.
    if (len > 86) d = d * (86 / len);
    ui.disk(o + d, 12, Style::INK);
    ui.disk(o + d, 9, col);
  }
}

// Draws the mat first, then the caption, the content, the stamp and the preview on top. The
// content is either a finished scene or the gesture guide for the selected piece's mode; a mode
// that is neither crank nor press gets the wheel.
void table(Hud& ui, const Workshop& s, const Quorvane& h) {
  Rect t = Workshop::TABLE;
  bench_screen::Table tx = bench_screen::table(s, h);
  ui.box(t, Color::hex("0d2042f2"), 20, tx.color.with_alpha(0.55f), 3, 4);
  Rect mat{t.x + 10, t.y + 10, t.w - 20, t.h - 20};
  if (TextureRef m = ui.lookup(std::string("ws_mat"))) ui.draw_texture_rect(m, mat, Color(1, 1, 1, 0.92f));
  ui.glow(Workshop::ORIGIN, 150, tx.color.with_alpha(0.18f));

  Rect cap{78, 394, 384, 34};
  ui.box(cap, Color::hex("081631e8"), 16, tx.color, 2);
  fitted(ui, tx.caption, cap.center().x, 411, 17, Style::MILK, cap.w - 16);

  bool finished = s.finished();
  const Piece* piece = s.selected();
  std::string tool = piece ? piece->tool : "";
  // The finished cases come first, so a guide no longer appears once work has ended, even if a
  // piece is still selected.
  if (finished && s.quality >= 2) {
    s.demo.draw(ui, s.path_id, bench_screen::path_color(s, s.path_id), s.help.showtime);
  } else if (finished && s.quality == 1) {
    Vec2 o = Workshop::ORIGIN;
    ui.glow(o, 80, Style::GOLD.with_alpha(0.5f));
    for (int k = 0; k < 12; ++k) {
      float a = float(k * M_PI / 6 + 1.3 * s.elapsed);
      ui.gem(o + Vec2{std::cos(a), std::sin(a)} * 78, 7, Style::GOLD, a, 4);
    }
    ui.icon("fly", o, 96, float(0.2 * std::sin(2 * s.elapsed)));
  } else if (finished) {
    ui.icon("fly", Workshop::ORIGIN, 96);
  } else if (piece && piece->mode == "crank") {
    crank_guide(ui, s, tx.color, tool);
  } else if (piece && piece->mode == "press") {
    press_guide(ui, s, tx.color, tool);
  } else if (piece) {
    wheel_guide(ui, s, tx.color, tool);
  }
  // From quality 2 the finished scene is the hammer demonstration, and the stamp is left out there
  // although table() fills it in.
  if (!tx.stamp.empty() && !(finished && s.quality >= 2)) {
    ui.text(tx.stamp, 270, 596, 22, Style::GOLD, 4);
  }
  if (!finished) ui.bar({120, 602, 300, 14}, s.progress, tx.color);
  // The strip fits the measured text with 14 of padding on each side and stops growing at 480.
  // Longer texts are shrunk to 466 to stay inside it.
  float pw = std::min(480.0f, width_of(ui, tx.preview, 15) + 28);
  ui.box({270 - pw / 2, 628, pw, 22}, Color::hex("081631d8"), 11);
  fitted(ui, tx.preview, 270, 639, 15, tx.color.lightened(0.35f), 466);
}

void loadout(Hud& ui, const Workshop& s, const Quorvane& h) {
  Rect box{19, 736, 276, 67};
  bench_screen::Loadout l = bench_screen::loadout(s, h);
  ui.box(box, PANEL, 16, RIM, 2, 3);
  Color ring = s.quality >= 2 ? bench_screen::path_color(s, s.path_id) : Style::AQUA;
  ui.disk({54, 769}, 27, Style::INK);
  ui.disk({54, 769}, 24, ring.with_alpha(0.3f));
  ui.icon("fly", {54, 769}, 44, float(-0.3 + 0.1 * std::sin(2 * s.elapsed)));
  fitted(ui, l.held, 191, 757, 17, Style::MILK, 180);
  fitted(ui, l.status, 191, 783, 13, l.gold ? Style::GOLD : Style::FOG, 180);

  bench_screen::Turbo t = bench_screen::turbo(s, h);
  Rect tb = Workshop::TURBO;
  // While buzz is above zero the box shakes by up to 6 sideways. The offset goes into a local
  // copy, so Workshop::TURBO itself stays where it is.
  float shake = s.buzz > 0 ? float(6 * std::sin(s.buzz * 90)) : 0;
  tb.x += shake;
  ui.box(tb, t.enabled ? Color::hex("7cc8ff") : Color::hex("152a4c"), 16, t.enabled ? Style::MILK : RIM, 2, 3);
  ui.icon("bolt17", {tb.x + 32, tb.center().y}, 42, float(s.buzz * 3));
  Color ink = t.enabled ? Style::INK : Color::hex("a9bdd8");
  fitted(ui, t.top, tb.x + 132, tb.y + 22, 16, ink, 150);
  fitted(ui, t.bottom, tb.x + 132, tb.y + 47, 13, ink, 150);

  std::string go = bench_screen::launch(s, h);
  // The launch button turns gold as soon as a piece has been made.
  ui.tab(Workshop::LAUNCH, go, s.quality == 0 ? Color::hex("9fd8ff") : Style::GOLD, 23);

  std::string foot = bench_screen::footer(s, h);
  fitted(ui, foot, 270, 922, 14, Style::FOG, 500);
}

// Carries the finished piece from the work table to the customer. The progress u is the reverse of
// transit, so the flight begins when transit is 1 and ends at 0, where nothing is drawn.
void fly_off(Hud& ui, const Workshop& s) {
  if (s.transit <= 0 || s.dispatch.empty()) return;
  float u = float(1 - s.transit);
  Vec2 from = Workshop::ORIGIN, to = COUNTER - Vec2{0, 70};
  // Below quality 3 the customer is already walking off to the left, so the target drifts after
  // them by up to 60.
  if (s.quality < 3) to.x -= 60 * u;
  // The sine lifts the straight path into an arc: no lift at either end and 120 at the middle.
  Vec2 at = from.lerp(to, u) + Vec2{0, -float(120 * std::sin(M_PI * u))};
  float size = 80 * (1 - 0.55f * u);
  ui.glow(at, 60 * (1 - 0.4f * u), Style::GOLD.with_alpha(0.8f));
  for (int k = 0; k < 8; ++k) {
    float a = float(k * M_PI / 4);
    ui.gem(at + Vec2{std::cos(a), std::sin(a)} * (20 + 60 * u), 6 * (1 - u) + 1, Style::GOLD, a, 4);
  }
  ui.icon(s.dispatch, at, size, float(7 * u));
}

}  // namespace

// Draws from back to front. The crew action and the flying piece come last because they travel
// across the panels drawn before them. The test for a host protects the crew methods as well,
// which use ui.host without checking it.
void Workshop::draw(Hud& ui) const {
  if (!ui.host) return;
  const Quorvane& h = *ui.host;
  ui.box(ui.frame, Color::hex("06152d70"), 0);
  countertop(ui, *this, h);
  ui.box({0, 0, 540, 80}, Color::hex("06152dd8"), 0);
  ui.back_button("月球");
  ui.sound_button();
  ui.text("白班工坊", 270, 42, 28, Style::GOLD, 4);
  choices(ui, *this, h);
  table(ui, *this, h);
  loadout(ui, *this, h);
  help.draw_strip(ui, *this);
  help.draw_action(ui, *this);
  fly_off(ui, *this);
}

// ---- The crew strip ----

void ShiftCrew::draw_strip(Hud& ui, const Workshop& s) const {
  const Quorvane& h = *ui.host;
  int lang = h.locale_index();
  const json& crew = jget(jget(*ui.settings, "campaign"), "crew");
  auto crew_name = [&](int id) {
    const json& row = crew.is_array() && size_t(id) < crew.size() ? crew[size_t(id)] : json();
    return name(lang, row.is_array() && !row.empty() ? to_str(row[0]) : "");
  };
  for (int id = 0; id < CREW; ++id) {
    if (!h.resident(id)) continue;
    Rect r = slot(id);
    const Assist& a = data.assist[size_t(id)];
    // An empty string from reason() means that nothing prevents this member from helping now.
    bool ready = reason(h, s, id).empty();
    // The button stays lit until age reaches 1.25 after a cast. Member 0 also stays lit for as
    // long as quick is on.
    bool lit = (cast && active == id && age < 1.25) || (id == 0 && quick);
    ui.box(r, lit ? a.color : ready ? Color::hex("0f2347f0") : Color::hex("0a1730f0"), 14,
           lit ? Style::MILK : ready ? a.color : Color::hex("5d6d85"), 2);
    // A small hop while age is below 0.4: it peaks at 6 when age is 0.2, moving the portrait up
    // and enlarging it by the same amount.
    float pop = cast && active == id && age < 0.4 ? float(std::sin(M_PI * age / 0.4) * 6) : 0;
    Color tint = ready || lit ? Style::WHITE : Color(0.55f, 0.58f, 0.65f, 0.8f);
    ui.icon(ui.portrait(id, lit ? "joy" : "look"), {r.x + 27, r.center().y - pop}, 48 + pop, 0, tint);
    std::string nm = crew_name(id);
    Color ink = lit ? Style::INK : Style::MILK;
    // size() counts bytes. A common Chinese character takes 3 in UTF-8, so names of more than four
    // characters get the smaller type.
    fitted(ui, nm, r.x + 52, r.y + 20, lang == 0 && nm.size() > 12 ? 13 : 15, ink, r.w - 56, -1);
    // Members 0 and 1 show the state of their one-time help. The other two name their target while
    // ready, and otherwise fall back to a general label.
    std::string sub;
    if (id == 0) sub = quick ? words(lang, "减半中", "Halved", "半減中") : quick_used ? words(lang, "已帮忙", "Helped", "手伝った") : words(lang, "手势减半", "Half gestures", "手数半分");
    else if (id == 1) sub = saved ? words(lang, "已加时", "Time added", "延長済み") : format(words(lang, "续 %d 秒", "+%d s", "%d秒延長"), int(std::lround(data.overtime)));
    else if (ready) sub = target(h, s, id) + " · " + pick(a.short_name, lang);
    else if (id == 3) sub = words(lang, "换配件", "Swap part", "部品交換");
    else sub = pick(a.short_name, lang);
    fitted(ui, sub, r.x + 52, r.y + 43, 12, lit ? Style::INK : ready ? a.color.lightened(0.3f) : Color::hex("8ea3c0"),
           r.w - 56, -1);
  }
  int missing = first_missing(h);
  if (missing >= CREW) return;
  Rect from = slot(missing);
  // The box stretches from the first free slot to the right edge of the deck, so its width depends
  // on which member is missing.
  Rect box{from.x, from.y, DECK.right() - from.x, DECK.h};
  const Assist& a = data.assist[size_t(missing)];
  ui.box(box, Color::hex("0a1730c8"), 14, Color::hex("5d6d85"), 2);
  ui.icon(ui.portrait(missing, "look"), {box.x + 27, box.center().y}, 46, 0,
          Color(0.5f, 0.55f, 0.65f, missing <= 1 ? 0.55f : 0.3f));
  std::string nm = crew_name(missing), seat = pick(a.seat, lang);
  bool rescued = h.was_rescued(missing);
  if (missing <= 1) {
    float right = box.right();
    // Above 300 wide, the right end is set aside for tonight's support: a divider 104 from the
    // edge, with the texts on its left ending 6 before it. Narrower boxes give the texts nearly
    // the full width.
    bool room = box.w > 300;
    std::string l1 = rescued ? format(words(lang, "%s等%s建好", "%s needs the %s", "%sは%sの完成待ち"), nm.c_str(), seat.c_str())
                             : format(words(lang, "救出%s，住进%s", "Rescue %s for the %s", "%sを救って%sへ"), nm.c_str(), seat.c_str());
    std::string info = missing == 1 ? format(words(lang, "续单 %d 秒", "+%d s per visit", "%d秒延長"), int(std::lround(data.overtime)))
                                    : pick(a.effect, lang);
    std::string l2 = words(lang, "入住后点头像  ·  ", "Tap the face once home  ·  ", "入居後に顔をタップ  ·  ") + info;
    float text_right = room ? right - 110 : right - 8;
    float cx = (box.x + 54 + text_right) / 2;
    float room_w = text_right - (box.x + 54);
    fitted(ui, l1, cx, box.y + 20, 14, Style::FOG, room_w);
    fitted(ui, l2, cx, box.y + 43, 12, Color::hex("8ea3c0"), room_w);
    if (room) {
      ui.line({right - 104, box.y + 10}, {right - 104, box.bottom() - 10}, Color::hex("5d6d85"), 2);
      int sp = std::clamp(h.support_pick(), 0, 2);
      const json& assist = jget(jget(*ui.settings, "shifts"), "assist");
      int plus = assist.is_array() && size_t(sp) < assist.size() ? int(to_int(assist[size_t(sp)])) : 0;
      fitted(ui, words(lang, "今晚支援", "Support", "今夜の支援"), right - 52, box.y + 20, 12, Style::FOG, 96);
      fitted(ui, pick(entry(s.rules.support, sp), lang) + format(" +%d", plus), right - 52, box.y + 43, 13, Style::GOLD,
             96);
    }
  } else {
    std::string l1 = rescued ? format(words(lang, "等%s", "Waiting: %s", "%s待ち"), seat.c_str())
                             : format(words(lang, "救出%s", "Rescue %s", "%sを救おう"), nm.c_str());
    // A one-slot box: the words run over the faded portrait.
    float cx = box.center().x + 6;
    float room_w = box.w - 14;
    fitted(ui, l1, cx, box.y + 20, 13, Style::FOG, room_w);
    fitted(ui, pick(a.effect, lang), cx, box.y + 43, 11, Color::hex("8ea3c0"), room_w);
  }
}

void ShiftCrew::speak(Hud& ui, const Workshop& s) const {
  if (active < 0) return;
  const Quorvane& h = *ui.host;
  const Assist& a = data.assist[size_t(active)];
  // The portrait slides in from x -60 to 84, the customer's place at the counter, while age runs
  // from 0 to 0.19. Clamping keeps it there afterwards.
  float in = float(std::clamp(age / 0.19, 0.0, 1.0));
  Vec2 at{-60 + 144 * in, 190};
  ui.glow(at, 70, a.color.with_alpha(0.7f));
  ui.icon(ui.portrait(active, cast ? "joy" : "look"), at, 104);
  const json& crew = jget(jget(*ui.settings, "campaign"), "crew");
  const json& row = crew.is_array() && size_t(active) < crew.size() ? crew[size_t(active)] : json();
  std::string nm = name(h.locale_index(), row.is_array() && !row.empty() ? to_str(row[0]) : "");
  Rect tag{at.x - 44, 228, 88, 22};
  ui.box(tag, a.color, 10, Style::INK, 2);
  fitted(ui, nm, tag.center().x, tag.center().y, 13, Style::INK, tag.w - 8);
  // Up to here the portrait and name are shown for any remark. The effects below need an actual
  // cast and end when age passes 1.12.
  if (!cast || age > 1.12) return;
  double t = age / 1.12;
  Vec2 e = at + Vec2{42, -38};
  if (active == 0) {
    ui.icon("fly", e, 40, float((1 - t) * 6));
    for (int k = 0; k < 4; ++k) {
      float ang = float(k * M_PI / 2 + t * 4);
      ui.gem(e + Vec2{std::cos(ang), std::sin(ang)} * float(18 + 20 * t), 5, Style::GOLD, ang, 4);
    }
  } else if (active == 1) {
    ui.icon("oxygen", e, 42);
    for (int k = 0; k < 3; ++k) {
      // Three plus signs rise by 30 and start again, twice during the effect. Offsetting each by a
      // third of a cycle keeps them at different heights.
      float y = float(e.y - 30 * std::fmod(t * 2 + k / 3.0, 1.0));
      ui.text("+", e.x + 18 * (k - 1), y, 18, Style::AQUA, 3);
    }
  } else if (active == 2) {
    for (int k = 0; k < 2; ++k) {
      float y = e.y - 8 + 16 * k;
      std::vector<Vec2> z;
      // Five points 10 apart, alternately 6 above and below, form a zigzag. The two lines slide in
      // opposite directions, up to 40 each.
      for (int j = 0; j < 5; ++j) z.push_back({e.x - 20 + 10 * j + float(40 * t) * (k ? -1 : 1), y + (j % 2 ? -6.0f : 6.0f)});
      ui.draw_polyline(z, Style::GOLD, 4, true);
    }
  } else {
    for (int k = 0; k < 5; ++k) {
      float ang = float(k * 2 * M_PI / 5 + t * 6);
      ui.gem(at + Vec2{std::cos(ang), std::sin(ang)} * 58, 6, Style::GOLD, ang, 4);
    }
  }
}

// Plays the part of a cast that leaves the portrait: a bolt thrown onto the work table, sparks
// along the countdown, or two tools changing places.
void ShiftCrew::draw_action(Hud& ui, const Workshop& s) const {
  if (!cast || active < 0 || age > 1.1) return;
  double t = age / 1.1;
  if (active == 0) {
    Vec2 from = slot(0).center(), to = Workshop::ORIGIN;
    Vec2 at = from.lerp(to, float(t)) + Vec2{0, -float(90 * std::sin(M_PI * t))};
    ui.glow(at, 40, Style::GOLD.with_alpha(0.6f));
    ui.icon("bolt17", at, 46, float(t * 8));
  } else if (active == 1) {
    for (int k = 0; k < 9; ++k) {
      // Each spark starts one ninth of the effect after the one before and lasts up to one and a
      // half such steps, shrinking from 11 to 2. They run from x 160 to 448 at y 199, the centre
      // line of the countdown bar.
      double lit = t * 9 - k;
      if (lit < 0 || lit > 1.5) continue;
      Vec2 at{160.0f + 36 * k, 199};
      ui.gem(at, float(9 * (1.5 - lit) / 1.5 + 2), Style::AQUA, float(lit * 3), 4);
    }
  } else if (s.first >= 0 && s.second >= 0 && s.first != s.second && s.first < 3 && s.second < 3 && s.pieces.size() == 3) {
    // The flight is over at age 0.72, but drawing goes on to 1.1, so the tools rest on their cards
    // for a moment.
    double u = std::clamp(age / 0.72, 0.0, 1.0);
    // Member 2 exchanges the first and second pieces, the other member the second and the unused
    // one. The three indexes add up to 3, so first 0 and second 2 leave 1; this relies on the test
    // above that they differ and lie in range.
    int a = active == 2 ? s.first : s.second, b = active == 2 ? s.second : 3 - s.first - s.second;
    Vec2 pa = Workshop::card(a).center(), pb = Workshop::card(b).center();
    // Each tool starts at the other card and lands on its own, so the picture ends in agreement
    // with the cards below.
    for (auto [from, to, piece] : {std::tuple{pb, pa, a}, std::tuple{pa, pb, b}}) {
      Vec2 at = from.lerp(to, float(u)) + Vec2{0, -float(50 * std::sin(M_PI * u))};
      ui.glow(at, 36, Style::GOLD.with_alpha(0.5f));
      ui.icon(s.pieces[size_t(piece)].tool, at, 46);
    }
  }
}

}  // namespace qv
