/*
 * Paints the market day from a const Market, so nothing here changes the state of play. draw picks
 * the page by mode: the report replaces the whole picture, while the goals, pause and dialog pages
 * lie on a veil over the counter. Painting runs from back to front, so the order of calls decides
 * what covers what. Motion is worked out anew on each call from the market's clock, a guest's age
 * or the current drag, and no animation state is kept here. Text is sized by one shared measuring
 * routine, and many button rectangles are constants of Market.
 */
#include "day/market_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "day/counter_cast.h"
#include "day/supply_line.h"
#include "frame/hud.h"
#include "frame/quorvane.h"

namespace qv {

namespace {

using MV = MarketView;
using Mode = Market::Mode;
constexpr float PI = 3.14159265f;
const Color WHITE{1, 1, 1, 1};
const Color VEIL = Color::hex("030c22bc");
const Color DIM = Color::hex("8194b8");

// The pattern comes from a language table and must hold one integer conversion in each language,
// as snprintf cannot check it at run time. Longer results are cut at 255 bytes. The two variants
// below follow the same rule with two and three numbers, in the order of the arguments.
std::string fmt(const std::string& format, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format.c_str(), a);
  return buf;
}
std::string fmt2(const std::string& format, int a, int b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format.c_str(), a, b);
  return buf;
}
std::string fmt3(const std::string& format, int a, int b, int c) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format.c_str(), a, b, c);
  return buf;
}

// A three-language text of a configuration file, [zh, en, ja], in the market's language.
std::string pick(const Market& m, const json& row) {
  // A plain string serves all languages.
  if (row.is_string()) return row.get<std::string>();
  if (!row.is_array() || row.empty()) return "";
  // The language is clamped to the three slots, and a short row falls back to its first entry: a
  // row with one text and language 2 still gives that text.
  size_t i = size_t(std::clamp(m.language, 0, 2));
  return to_str(row[i < row.size() ? i : 0]);
}

Rect shifted(Rect r, float dx, float dy = 0) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// The clamp keeps a kind outside 0 to 5 from reading past the tint table.
Color kind_tint(int kind) { return MV::TINT[std::clamp(kind, 0, 5)]; }

// The inspection record of config/cameo.json.
const json& inspection_cfg(const Market& m) { return jget(m.callbacks, "inspection"); }

// The mood colour of a guest: its card's top row and frame accents.
Color mood_color(const Market& m, const Market::Guest& g) {
  // The order of the tests is the ranking: an inspector is judged by time alone, a hush or hire
  // pose beats a warning, and a warning beats a rush. A warned rush guest therefore shows rose,
  // not gold.
  if (g.inspector) return m.inspection_on_time(g) ? MV::GOLD : MV::ROSE;
  if (g.tool == "hush" || g.tool == "hire") return MV::MINT;
  if (g.warned) return MV::ROSE;
  if (g.rush) return MV::GOLD;
  return MV::BLUE;
}

// Left-aligned text fitted to a width like `fit`, then squeezed sideways when the
// floor size is still too wide, for the small tiles where nothing may spill out.
void tile_text(Hud& h, const std::string& t, float left, float y, float width, float size, Color c) {
  float fs = MarketView::fit_size(t, width, size);
  FontRef font = Lang::lang() == "zh" ? Style::Heavy() : Style::Intl();
  // Measures the localized text with the same font choice as fit_size, so both agree on the width.
  // Without a font the width counts as 0 and the text is drawn unsqueezed.
  float w = font ? font->string_width(Lang::localize(t), fs) : 0;
  if (w <= width) return h.text(t, left, y, fs, c, 0, -1);
  Transform2D before = h.draw_transform();
  // The origin moves to the text's left edge before scaling, so the squeeze pulls the right end in
  // and leaves the left end in place. A text 120 wide in a space of 90 is scaled by 0.75 sideways
  // and keeps its height.
  h.draw_set_transform_matrix(before * Transform2D::make({left, y}, 0, {width / w, 1}));
  h.text(t, 0, 0, fs, c, 0, -1);
  // Without this restore, everything drawn later would be squeezed too.
  h.draw_set_transform_matrix(before);
}

void star_row(Hud& h, Vec2 p, int grade, float r) { h.lit_stars(p, std::clamp(grade, 0, 3), r); }

// A rounded panel with a soft drop.
void panel(Hud& h, Rect r, Color edge, float w = 2, float rad = 18) { h.box(r, MV::NAVY, rad, edge, w, 4); }

void chevron_down(Hud& h, Vec2 p, Color c, float size = 1) {
  h.draw_polyline({p + Vec2{-9 * size, -5 * size}, p + Vec2{0, 4 * size}, p + Vec2{9 * size, -5 * size}}, c, 4.5f,
                  true);
}

// An arrow along a direction, for the guide's stroke ends.
void chevron_dir(Hud& h, Vec2 p, Vec2 dir, Color c) {
  // n is dir turned by a quarter, which spreads the two wings. dir must have length 1, or the
  // arrow head changes size.
  Vec2 n{-dir.y, dir.x};
  h.draw_polyline({p - dir * 7 + n * 9, p + dir * 3, p - dir * 7 - n * 9}, c, 5, true);
}

}  // namespace

// ----------------------------------------------------------------------------- pure parts

float MarketView::fit_size(const std::string& text, float width, float size) {
  // Scales the size by the ratio of room to measured width and rounds down: text 300 wide at size
  // 24 in a room of 200 gets 16. The result never exceeds the requested size and drops below 11
  // only if that size was already lower. The max with 1 avoids a division by zero for empty text
  // or a missing font.
  std::string value = Lang::localize(text);
  FontRef font = Lang::lang() == "zh" ? Style::Heavy() : Style::Intl();
  float measured = font ? font->string_width(value, size) : 0;
  return std::min(size, std::max(11.0f, std::floor(width * size / std::max(measured, 1.0f))));
}

// The width only steers the size. At the floor of 11 a long text can still run over, which is why
// tight tiles use tile_text instead.
void MarketView::fit(Style& h, const std::string& text, Vec2 p, float width, float size, Color c, float outline) {
  h.label(text, p, fit_size(text, width, size), c, outline);
}

// Expects an occupied seat, since recipe is looked up for its guest; speech leaves on an empty
// seat before calling this. The first matching case wins: inspector, pose, warning, rush, then the
// ordinary order.
MarketView::Bubble MarketView::bubble(const Market& m, int seat) {
  const Market::Guest& g = m.guests[seat];
  const std::string& pose = g.tool;
  if (g.inspector) {
    const json& ins = inspection_cfg(m);
    bool on_time = m.inspection_on_time(g);
    // The pose is tested before the time. While an on-time inspector waits, the lines alternate in
    // a cycle of 6: age 7 leaves 1, below 2.5, and gives intro, while age 10 leaves 4 and gives
    // remind.
    std::string key;
    if (pose == "joy")
      key = on_time ? "accept" : "ordinary";
    else if (pose == "leave")
      key = "miss";
    else if (pose == "hush" || pose == "boot" || pose == "hire")
      key = pose;
    else if (on_time)
      key = std::fmod(g.age, 6.0) < 2.5 ? "intro" : "remind";
    else
      key = "late";
    return {pick(m, jget(ins, key)), on_time ? GOLD : ROSE};
  }
  if (pose == "joy") return {m.words("好耶，下班！", "Off the clock!", "おつかれ！"), MINT};
  Color plain = g.warned ? PINK : CREAM;
  if (pose == "hush" || pose == "boot" || pose == "hire") {
    const json& lines = jget(jget(m.callbacks, "day"), pose);
    if (lines.is_array() && !lines.empty()) {
      // The face picks the line, so a guest keeps the same one for as long as the pose lasts. With
      // three lines, face 4 takes index 1; a negative face counts as 0.
      size_t n = lines.size();
      return {pick(m, lines[size_t(std::max(0, g.face)) % n]), plain};
    }
    // An empty text makes speech skip the bubble altogether.
    return {"", plain};
  }
  if (pose == "leave") return {m.words("赶不上车啦！", "Missed my ride!", "遅刻だよ！"), plain};
  if (g.warned)
    return {seat == 0 ? m.words("要等到下个月？", "Next month?!", "来月になる？")
                      : m.words("锤子都等生锈了！", "It's getting rusty!", "もう錆びたよ！"),
            PINK};
  std::string product = m.words(m.recipe(g).name);
  if (g.rush) return {m.words("加急！", "Rush! ", "急ぎ！") + product, CREAM};
  // From age 5 on, the plea and the order take turns in blocks of 3. Age 7 gives block 2, which is
  // even, so the guest pleads; age 10 gives block 3, and the order is named again.
  if (g.age > 5 && int(std::floor(g.age / 3)) % 2 == 0)
    return {seat == 0 ? m.words("老板，加个急呗！", "Hurry, boss!", "急いで、店長！")
                      : m.words("别忘了我的！", "Me too, please!", "私のもお願い！"),
            CREAM};
  // Latin text takes a plain space and "!", the CJK ones their full-width forms.
  if (m.language == 1) return {"One " + product + "!", CREAM};
  return {m.words("来个", "", "注文") + "\u3000" + product + "！", CREAM};
}

// Spreads n centres evenly around x = 270. The step is 132 until 408 / n is smaller: two guests
// stand at 204 and 336, four use a step of 102 and stand at 117, 219, 321 and 423. For n of 0 or
// less the list is empty and spacing is left untouched, so the caller must set it beforehand.
std::vector<float> MarketView::returnee_xs(int n, float* spacing) {
  std::vector<float> xs;
  if (n <= 0) return xs;
  float step = std::min(132.0f, 408.0f / n);
  if (spacing) *spacing = step;
  for (int j = 0; j < n; ++j) xs.push_back(270 + (j - (n - 1) / 2.0f) * step);
  return xs;
}

// ----------------------------------------------------------------------------- the picture

void MarketView::draw(Hud& h, const Market& m) {
  if (m.mode == Mode::report) return report(h, m);
  counter(h, m);
  if (m.mode == Mode::open) return;
  h.box(h.frame, VEIL, 0);
  if (m.mode == Mode::goals) return goals(h, m);
  if (m.mode == Mode::paused) return paused(h, m);
  // Every mode not handled above ends here; dialog itself tells exit from the rest.
  dialog(h, m);
}

void MarketView::backdrop(Hud& h, const Market& m, bool report) {
  h.box(h.frame, INK, 0);
  // the upper 69 % of the station picture in the band under the top bar
  auto it = h.tex->find(std::string("ws_station"));
  // The band begins at 65 although the top bar reaches down to 76. The bar is painted later and
  // overlaps the picture, so no strip of background shows between them.
  Rect band{h.frame.x, 65, h.frame.w, 213};
  // An entry may exist without a usable texture, so the reference and its validity are tested as
  // well before the painted front is given up.
  if (it != h.tex->end() && it->second && it->second->valid()) {
    TextureRef t = it->second;
    float src_h = t->height() * 0.69f;
    // keep the picture's aspect: crop the sides when the band is wider
    float want = t->width() * band.h / src_h;
    // want is the picture's width once its used part is scaled to the band's height. For a picture
    // of 1000 by 500 and a band 540 wide, src_h is 345 and want about 617, so the middle 875
    // columns are taken and about 63 are left out on either side.
    float sw = t->width(), sx = 0;
    if (want > band.w) {
      sw = t->width() * band.w / want;
      sx = (t->width() - sw) / 2;
    }
    h.draw_texture_rect_region(t, band, {sx, 0, sw, src_h}, report ? Color(0.55f, 0.6f, 0.75f, 1) : WHITE);
  } else {
    // a painted shop front while the bench's station picture is not there
    h.box(band, Color::rgb(0x17345e), 0);
    for (int k = 0; k < 9; ++k) {
      float x = band.x + 30 + k * 62;
      h.box({x, band.y + 16, 40, 60}, Color::rgb(0x1f4678), 8, Color::rgb(0x2c5c94), 2);
      h.disk({x + 20, band.y + 100}, 5, Color::rgb(0x74f5ff).with_alpha(0.35f));
    }
    h.box({band.x, band.bottom() - 40, band.w, 40}, Color::rgb(0x214a7c), 0);
    if (report) h.box(band, Color::hex("08183188"), 0);
  }
  // the top bar
  h.box({h.frame.x, 0, h.frame.w, 76}, Color::hex("0b1c3aee"), 0);
  h.line({h.frame.x, 76}, {h.frame.right(), 76}, EDGE, 2);
  h.back_button(m.words("月球", "Map", "月面"));
  h.sound_button();
}

void MarketView::counter(Hud& h, const Market& m) {
  backdrop(h, m, false);
  // the title and the queue count
  char station[16];
  std::snprintf(station, sizeof station, " %02d", m.level);
  h.label(m.words("白班", "Shift", "昼班") + station, {239, 30}, 24, GOLD, 3);
  h.label(fmt(m.words("等候 %d 位", "%d waiting", "待ち %d 人"), m.waiting()), {239, 57}, 14, PALE, 2);
  // the pause button
  Rect pr = Market::PAUSE;
  bool is_paused = m.mode == Mode::paused;
  h.box(pr, is_paused ? GOLD : Color::hex("10284aea"), 16, is_paused ? GOLD : Color::rgb(0x527797), 2);
  Vec2 pc = pr.center();
  if (is_paused) {
    h.draw_colored_polygon({pc + Vec2{-8, -12}, pc + Vec2{12, 0}, pc + Vec2{-8, 12}}, INK);
  } else {
    h.box({pc.x - 10, pc.y - 12, 7, 24}, BLUE, 3);
    h.box({pc.x + 3, pc.y - 12, 7, 24}, BLUE, 3);
  }
  // the lower panel
  h.box({h.frame.x, 242, h.frame.w, h.frame.bottom() - 242}, Color::hex("0a1a36f2"), 0);
  h.line({h.frame.x, 242}, {h.frame.right(), 242}, Color::rgb(0x2c5c94), 3);
  // guests, then their bubbles and cards
  CounterCast::draw(h, m);
  // Both seats are visited even when empty: speech leaves early there, while card still paints the
  // closed panel.
  for (int i = 0; i < 2; ++i) {
    speech(h, m, i);
    card(h, m, i);
  }
  table(h, m);
  tools(h, m);
  SupplyLine::draw(h, m);
  // the goals box
  Rect task = Market::TASK;
  panel(h, task, EDGE);
  // The grade is computed afresh here, so the stars light up during the shift as soon as a
  // threshold is passed.
  star_row(h, {task.x + 62, task.y + 37}, m.grade(), 12);
  h.text(m.words("任务 ", "Goals ", "任務 ") + fmt2("%d/%d", m.served, m.orders()), task.x + 186, task.y + 37, 19,
         MILK, 2);
  // the done button
  std::string done = m.started ? m.words("收工配装", "Pack up", "店じまい") : m.words("直接配装", "Gear only", "装備へ");
  h.tab(Market::DONE, done, m.started ? GOLD : BLUE, 22);
}

void MarketView::speech(Hud& h, const Market& m, int seat) {
  const Market::Guest& g = m.guests[seat];
  if (g.empty()) return;
  Bubble b = bubble(m, seat);
  if (b.text.empty()) return;
  // Seat 0 is centred at 137 and seat 1 at 402.
  float cx = 137.0f + 265 * seat;
  float size = fit_size(b.text, 214, 17);
  float tw = 0;
  if (FontRef f = Lang::lang() == "zh" ? Style::Heavy() : Style::Intl())
    tw = f->string_width(Lang::localize(b.text), size);
  // The bubble grows with its text plus 30, between 96 and 240. Text is sized for at most 214
  // beforehand, so text 150 wide gives a bubble of 180.
  float w = std::clamp(tw + 30, 96.0f, 240.0f);
  Rect r{cx - w / 2, 81, w, 36};
  float tail_x = cx + (seat == 0 ? -18.0f : 18.0f);
  // The tail is painted in three layers: a larger dark triangle, then the box over its upper edge,
  // then a smaller coloured triangle over the box's lower border. Another order would leave a dark
  // line between bubble and tail.
  h.draw_colored_polygon({{tail_x - 9, 114}, {tail_x + 9, 114}, {tail_x + (seat == 0 ? -2.0f : 2.0f), 128}}, INK);
  h.box(r, b.color, 18, INK, 3, 3);
  h.draw_colored_polygon({{tail_x - 6, 113}, {tail_x + 6, 113}, {tail_x + (seat == 0 ? -2.0f : 2.0f), 123}}, b.color);
  fit(h, b.text, r.center(), w - 20, 17, INK, 0);
}

void MarketView::card(Hud& h, const Market& m, int seat) {
  Rect r = shifted(Market::CARD, Market::SEAT_SHIFT * seat);
  const Market::Guest& g = m.guests[seat];
  if (g.empty()) {
    panel(h, r, EDGE);
    h.label(m.words("已收工", "Closed", "受付終了"), r.center(), 20, DIM, 2);
    return;
  }
  const bool serving = m.serving(g);
  // A guest who is leaving or has been served can still hold the focus, so the gold frame also
  // needs serving.
  const bool focused = m.focus == seat && serving;
  if (focused)
    h.box(r, NAVY, 18, GOLD, 4, 4);
  else
    panel(h, r, EDGE);
  const Color mood = mood_color(m, g);
  const Market::Job& job = m.recipe(g);
  // top row: name, patience bar, seconds
  std::string name = (g.rush ? "! " : "") + m.guest_name(g);
  tile_text(h, name, r.x + 14, r.y + 20, 94, 16, mood);
  Rect bar{r.x + 112, r.y + 13, 94, 14};
  // Guards against dividing by a limit of zero; the bar is then empty.
  double frac = g.limit > 0 ? g.left / g.limit : 0;
  h.bar(bar, frac, mood);
  if (g.inspector) {
    double mark = jnum(inspection_cfg(m), "minimum", 0);
    // Marks the share of patience an inspection requires, allowing 2 at either end of the bar. A
    // minimum of 0.5 lands 47 right of the bar's left edge: 2 plus half of 90.
    float x = bar.x + 2 + float((bar.w - 4) * std::clamp(mark, 0.0, 1.0));
    h.line({x, bar.y - 3}, {x, bar.bottom() + 3}, MILK, 2);
  }
  // Rounding up keeps the display at 1s while 0.2 is left, so 0s appears only when the time is
  // used up.
  h.text(fmt("%ds", int(std::ceil(std::max(0.0, g.left)))), r.right() - 12, r.y + 20, 16, mood, 2, 1);
  Vec2 pic{r.x + 46, r.y + 80};
  // A guest no longer being served gets a rocking picture and a short note. The return leaves out
  // the chip and the costs, which matter only for an open order.
  if (!serving) {
    float rock = float(0.18 * std::sin(m.elapsed * 5));
    h.icon(job.art, pic, 62, rock);
    bool delivered = g.tool == "joy";
    h.text(delivered ? m.words("已交付", "Delivered", "納品済み") : m.words("下一位", "Next!", "次の方"), r.x + 90,
           r.y + 80, 21, delivered ? MINT : PALE, 2, -1);
    return;
  }
  h.glow(pic, 40, kind_tint(g.kind).with_alpha(0.6f));
  h.icon(job.art, pic, 62);
  tile_text(h, m.words(job.name), r.x + 86, r.y + 52, r.w - 86 - 76, 19, MILK);
  // the description
  std::string desc;
  // A late inspector is described by the job of the plain kind, not by the recipe that supplies
  // the rest of the card.
  bool late_inspector = g.inspector && !m.inspection_on_time(g);
  bool streak = false;
  // The range test must come first, as kind is used as an index into cargo. A kind already in
  // cargo is labelled as a streak order in place of its effect.
  if (g.kind >= 0 && g.kind < 6) streak = m.cargo[size_t(g.kind)] != 0;
  if (late_inspector)
    desc = m.words(m.job(g.kind).effect);
  else if (streak)
    desc = m.words("连单任务", "Streak", "連続注文");
  else
    desc = m.words(job.effect);
  tile_text(h, desc, r.x + 86, r.y + 77, r.w - 96, 14, kind_tint(g.kind));
  // the chip
  Rect chip{r.right() - 70, r.y + 40, 60, 24};
  std::string chip_text = m.focus == seat ? m.words("制作中", "Active", "作業中") : m.words("切换", "Select", "選択");
  h.box(chip, m.focus == seat ? GOLD : Color::rgb(0x1b3a66), 12, m.focus == seat ? GOLD : EDGE, 2);
  fit(h, chip_text, chip.center(), 52, 14, m.focus == seat ? INK : PALE, 0);
  // the materials the order costs
  float x = r.x + 92;
  for (int i = 0; i < 2; ++i) {
    int cost = job.cost[size_t(i)];
    SupplyLine::prop(h, i, {x, r.y + 106}, 24);
    // A material that costs nothing counts as covered and shows a dash. Stock is capped at the
    // cost in the text, so 5 in stock for a cost of 2 reads 2/2.
    bool enough = cost <= 0 || m.stock[size_t(i)] >= cost;
    std::string t = cost > 0 ? fmt2("%d/%d", std::min(m.stock[size_t(i)], cost), cost) : "\u2014";
    h.text(t, x + 16, r.y + 106, 15, enough ? MINT : PALE, 0, -1);
    x += 74;
  }
}

void MarketView::table(Hud& h, const Market& m) {
  Rect r = Market::TABLE;
  h.box(r, Color::rgb(0x0d2243), 20, EDGE, 2, 4);
  auto it = h.tex->find(std::string("ws_mat"));
  Rect mat{r.x + 10, r.y + 38, r.w - 20, r.h - 92};
  if (it != h.tex->end() && it->second && it->second->valid())
    h.pen("ws_mat", mat.center(), mat.size(), 0, Color(1, 1, 1, 0.85f));
  else
    h.box(mat, Color::rgb(0x133159), 16, Color::rgb(0x24507f), 2);
  const Market::Guest& g = m.current();
  // Between two orders there is nothing to work on, and the recipe below must not be asked for an
  // empty guest.
  if (g.empty() || !m.serving(g)) {
    h.label(m.words("接单中…", "Next order…", "次の注文…"), r.center(), 22, PALE, 2);
    return;
  }
  const Market::Job& job = m.recipe(g);
  // header: who and what, or the toast
  Vec2 head{r.center().x, r.y + 20};
  // A running toast takes the place of the header; once its time is up, the guest and job return
  // by themselves.
  if (m.toast_time > 0 && !m.toast.empty())
    fit(h, m.toast, head, r.w - 24, 18, MINT, 2);
  else
    fit(h, m.guest_name(g) + " · " + m.words(job.name), head, r.w - 24, 18, GOLD, 2);
  // This one test splits the table in two: a prepared order shows the gesture guide and its
  // progress, any other shows the materials it needs.
  const bool ready = m.prepared();
  if (ready) {
    guide(h, m);
    h.bar({r.x + 24, r.bottom() - 72, r.w - 48, 12}, g.progress, MINT);
  } else {
    // one large picture per lacking or needed material
    std::vector<int> mats;
    for (int i = 0; i < 2; ++i)
      if (job.cost[size_t(i)] > 0) mats.push_back(i);
    // Two materials stand 96 to either side of the centre with a plus between them; a single one
    // stands in the middle.
    float cy = Market::CENTER.y - 8;
    float gap = mats.size() == 2 ? 96 : 0;
    for (size_t n = 0; n < mats.size(); ++n) {
      int i = mats[n];
      float cx = Market::CENTER.x + (mats.size() == 2 ? (n == 0 ? -gap : gap) : 0);
      int cost = job.cost[size_t(i)];
      bool have = m.stock[size_t(i)] >= cost;
      h.glow({cx, cy}, 74, (have ? MINT : GOLD).with_alpha(0.8f));
      SupplyLine::prop(h, i, {cx, cy}, 104);
      std::string name = i == 0 ? m.words("木板", "Plank", "木の板") : m.words("钢板", "Steel", "鋼板");
      h.label(name + fmt2("  %d/%d", std::min(m.stock[size_t(i)], cost), cost), {cx, cy + 72}, 18,
              have ? MINT : GOLD, 3);
    }
    if (mats.size() == 2) h.label("+", {Market::CENTER.x, cy}, 34, MILK, 3);
  }
  // the hint box
  Rect hint{r.x + 14, r.bottom() - 56, r.w - 28, 42};
  Color hc = ready ? MINT : GOLD;
  h.box(hint, Color::rgb(0x0a1a33), 14, hc, 2);
  std::string ht;
  if (ready) {
    ht = m.words(job.hint);
  } else {
    // Turns false as soon as one lacking material has an idle machine. The hint then points to the
    // machines, and the arrows below use the same condition, so text and arrows agree.
    bool all_running = true;
    for (int i = 0; i < 2; ++i)
      if (m.need(i) > 0 && m.busy[size_t(i)] <= 0) all_running = false;
    ht = all_running ? m.words("加工中，可切换订单", "Busy · pick another order", "加工中・注文を選べます")
                     : m.words("点下方亮起的机器备料", "Tap glowing machines below", "下の光る機械をタップ");
  }
  fit(h, ht, hint.center(), hint.w - 20, 17, hc, 0);
  // a bouncing arrow at each idle machine whose material the order lacks
  for (int i = 0; i < 2; ++i) {
    if (m.need(i) <= 0 || m.busy[size_t(i)] > 0) continue;
    // The absolute value makes the arrow hop between 0 and 6 below its rest height instead of
    // swinging to both sides.
    float bounce = float(6 * std::fabs(std::sin(m.elapsed * 5)));
    Vec2 p{SupplyLine::ORIGINS[i].x + SupplyLine::SIZE.x / 2, 694 + bounce};
    // The larger dark triangle goes first and remains visible as an outline around the gold one.
    h.draw_colored_polygon({p + Vec2{-19, -20}, p + Vec2{19, -20}, p + Vec2{0, 6}}, INK);
    h.draw_colored_polygon({p + Vec2{-14, -17}, p + Vec2{14, -17}, p + Vec2{0, 1}}, GOLD);
  }
}

// Expects a prepared order, as table ensures. Each mode has two forms: while a hand holds the
// part, the picture follows the drag or the progress; otherwise it sways by the clock to show the
// gesture.
void MarketView::guide(Hud& h, const Market& m) {
  const Market::Guest& g = m.current();
  const Market::Job& job = m.recipe(g);
  const Vec2 c = Market::CENTER;
  const Color tint = kind_tint(g.kind);
  const double t = m.elapsed;
  const bool held = m.hand >= 0;
  const std::string& mode = job.mode;
  const double progress = g.progress;
  h.glow(c, 118, tint.with_alpha(0.75f));
  if (mode == "wheel") {
    float base = float(t * 1.7);
    for (int k = 0; k < 3; ++k) {
      // Three arcs start a third of a turn apart. Each spans 1.4 radians, about 80 degrees, which
      // leaves gaps of about 40 for the arrow heads.
      float a0 = base + k * 2 * PI / 3;
      h.draw_arc(c, 86, a0, a0 + 1.4f, 16, tint, 6, true);
      Vec2 tip = c + Vec2{86 * std::cos(a0 + 1.4f), 86 * std::sin(a0 + 1.4f)};
      // This is the tangent at the arc's end, so the head points along the direction of the turn.
      Vec2 dir{-std::sin(a0 + 1.4f), std::cos(a0 + 1.4f)};
      chevron_dir(h, tip, dir, tint);
    }
    float turn = held ? float(g.spin) : float(0.2 * std::sin(5 * t));
    h.icon(job.art, c, 118, turn);
  } else if (mode == "seal") {
    h.icon(job.art, c + Vec2{0, -22}, 112);
    float y = c.y + 40;
    h.line({c.x - 97, y}, {c.x + 97, y}, Color::rgb(0x24406a), 10);
    // At least 3 percent of the track is filled, so a short stub of about 6 is visible before any
    // progress.
    float filled = float(194 * std::max(0.03, progress));
    h.line({c.x - 97, y}, {c.x - 97 + filled, y}, MINT, 8);
    const float bolts[4] = {-97, -33, 31, 95};
    for (int j = 0; j < 4; ++j) {
      // The bolts change colour one by one as progress passes 0, 0.28, 0.56 and 0.84; at 0.6 the
      // first three are mint.
      Color bc = progress > 0.28 * j ? MINT : GOLD;
      h.disk({c.x + bolts[j], y}, 9, INK);
      h.disk({c.x + bolts[j], y}, 6.5f, bc);
    }
    // fmod keeps the fraction, so the arrow runs from the left end to the right and starts over.
    float sweep = float(std::fmod(t * 1.22, 1.0));
    h.arrow({c.x - 97 + 194 * sweep, y + 24}, GOLD, 1);
  } else if (mode == "press") {
    // While held, the part sinks by up to 41 and is flattened from 126 to 77 high as progress goes
    // from 0 to 1. Released, it bobs between 0 and 8, but keeps the height already reached.
    float sink = held ? float(41 * progress) : float(8 * (0.5 + 0.5 * std::sin(t * 2.2)));
    float hh = float(126 - 49 * progress);
    h.box({c.x - 84, c.y + 66, 168, 16}, Color::rgb(0x7f95c0), 6, INK, 2);
    h.pen(job.art, c + Vec2{0, sink - 8}, {143, hh});
    for (int k = 0; k < 2; ++k) chevron_down(h, c + Vec2{112, -20.0f + 14 * k + float(4 * std::sin(t * 5))}, GOLD);
  } else {
    // strokes to and fro along the mode's axis
    Vec2 axis = mode == "crank" ? Vec2{1, 0} : mode == "pump" ? Vec2{0, 1} : Vec2{0.7071f, -0.7071f};
    float along = 0;
    if (held) {
      Vec2 d = m.grab - m.anchor;
      // Only the part of the drag along the axis moves the picture. A drag of 30 across and 40
      // down moves a pump by 40 and a crank by 30; the clamp stops either at 49 from the centre.
      along = std::clamp(d.dot(axis), -49.0f, 49.0f);
    } else {
      along = float(11 * std::sin(t * 4));
    }
    float reach = mode == "pump" ? 80.0f : 104.0f;
    // s runs over -1 and 1, which puts a head at both ends, each pointing outwards.
    for (int s = -1; s <= 1; s += 2) chevron_dir(h, c + axis * (reach * s), axis * float(s), GOLD);
    h.line(c - axis * 92, c + axis * 92, tint.with_alpha(0.35f), 4);
    std::string art = mode == "pump" ? std::string("pump") : job.art;
    float tilt = mode == "shake" ? along * 0.006f : 0;
    h.icon(art, c + axis * along, 118, tilt);
  }
  // The touch dot is hidden once the drag leaves the table, although the hand may still be holding
  // the part.
  if (held && Market::TABLE.has_point(m.grab)) {
    h.disk(m.grab, 11, WHITE.with_alpha(0.35f));
    h.disk(m.grab, 6, WHITE);
  }
}

void MarketView::tools(Hud& h, const Market& m) {
  static const Color READY[3] = {Color::rgb(0xffdea4), Color::rgb(0xffa390), Color::rgb(0x77ecc9)};
  for (int k = 0; k < 3; ++k) {
    Rect r = shifted(Market::TOOL, 0, Market::TOOL_STEP * k);
    bool cooling = m.cds[size_t(k)] > 0;
    // The configuration may list fewer than three tools. The pointer is then null, and the button
    // is drawn without its name and note.
    const Market::Tool* tool = size_t(k) < m.cfg.tools.size() ? &m.cfg.tools[size_t(k)] : nullptr;
    if (cooling) {
      h.box(r, Color::rgb(0x0c1d38), 18, EDGE, 2, 3);
      CounterCast::prop(h, k, {r.center().x, r.y + 34}, 46);
      // The translucent disc must go over the prop and under the number: it dims the one and keeps
      // the other legible. The wait is rounded up, so 0.4 still shows 1.
      h.disk({r.center().x, r.y + 34}, 25, Color::hex("081831b8"));
      h.label(fmt("%d", int(std::ceil(m.cds[size_t(k)]))), {r.center().x, r.y + 34}, 24, MILK, 3);
    } else {
      h.box(r, INK, 18, READY[k], 2, 4);
      // This face is 4 shorter than the dark box under it, which leaves a dark lip at the bottom
      // like the edge of a raised key.
      h.box({r.x, r.y, r.w, r.h - 4}, READY[k], 17, READY[k].lightened(0.3f), 2);
      h.glow({r.center().x, r.y + 34}, 34, WHITE.with_alpha(0.5f));
      CounterCast::prop(h, k, {r.center().x, r.y + 34}, 52);
    }
    Color tc = cooling ? PALE : INK;
    if (tool) {
      fit(h, m.words(tool->name), {r.center().x, r.y + 68}, r.w - 12, 16, tc, 0);
      fit(h, m.words(tool->note), {r.center().x, r.y + 86}, r.w - 12, 12, cooling ? DIM : Color::rgb(0x30415f), 0);
    }
  }
}

// ----------------------------------------------------------------------------- pages over the counter

void MarketView::goals(Hud& h, const Market& m) {
  Rect pg{24, 96, 492, 760};
  panel(h, pg, GOLD, 3, 26);
  char head[16];
  std::snprintf(head, sizeof head, "%02d  ", m.level);
  fit(h, head + m.words(m.plan.title), {270, 140}, 440, 30, GOLD, 3);
  // On an inspection day the configured brief takes the place of the general advice.
  std::string sub = m.inspection ? pick(m, jget(inspection_cfg(m), "brief"))
                                 : m.words("两台机器可同时开工 · 点订单切换", "Run both machines · tap an order",
                                           "機械は同時に動く・注文をタップ");
  fit(h, sub, {270, 182}, 440, 17, PALE, 2);
  // three goal rows
  std::string rows[3] = {fmt(m.words("完成 %d 单", "Deliver %d orders", "%d 件納品"), m.plan.bronze),
                         fmt(m.words("完成 %d 单", "Deliver %d orders", "%d 件納品"), m.plan.silver), m.detail()};
  // The first two rows both compare the number served with their own threshold; the third shows
  // the progress of the day's task.
  std::string right[3] = {std::to_string(m.served), std::to_string(m.served), m.counter()};
  int grade = m.grade();
  for (int j = 0; j < 3; ++j) {
    Rect row{48, 214.0f + 66 * j, 444, 56};
    // Rows light from the top with the grade. At grade 1 only the first is lit, so the task row
    // stays dark until silver is reached, even if its counter is already full.
    bool lit = grade > j;
    h.box(row, lit ? Color::rgb(0x173f4a) : Color::rgb(0x0c1d38), 16, lit ? MINT : EDGE, 2);
    h.gem({row.x + 32, row.center().y}, 17, INK);
    h.gem({row.x + 32, row.center().y}, 14, lit ? GOLD : Color::rgb(0x2b4468));
    h.text(rows[j], row.x + 62, row.center().y, 19, lit ? MILK : PALE, 0, -1);
    h.text(right[j], row.right() - 18, row.center().y, 19, lit ? MINT : GOLD, 0, 1);
  }
  fit(h, fmt(m.words("白班星星  %d  ·  每站只记最高分", "Shift stars %d · best per stop", "昼の星 %d・各駅の最高のみ"),
             m.total),
      {270, 432}, 440, 19, GOLD, 2);
  // the upgrade ladder in two columns
  for (size_t j = 0; j < m.cfg.goal_reward.size() && j < 6; ++j) {
    const auto& row = m.cfg.goal_reward[j];
    bool reached = m.total >= row.threshold;
    // j fills the cells row by row: j = 3 goes to the right column of the second row, at x 274 and
    // y 516. Six entries end at 620, above the notes that begin at 648; a seventh would run into
    // them, hence the limit in the loop.
    Rect cell{48.0f + 226 * (j % 2), 460.0f + 56 * (j / 2), 218, 48};
    h.box(cell, reached ? Color::rgb(0x173f4a) : Color::rgb(0x0c1d38), 14, reached ? MINT : EDGE, 2);
    h.gem({cell.x + 20, cell.center().y}, 10, reached ? GOLD : Color::rgb(0x2b4468));
    std::string t = fmt("%d  ", row.threshold) + m.words(row.text);
    h.text(t, cell.x + 36, cell.center().y, 15, reached ? MINT : PALE, 0, -1);
  }
  fit(h, m.words("同类补给不叠加 · 三星可强化流派", "No stacking · 3 stars boost the kit", "同種は一つまで・星3で強化"),
      {270, 648}, 440, 16, PALE, 2);
  fit(h, pick(m, jget(m.callbacks, "hint")), {270, 684}, 440, 16, MILK, 2);
  fit(h, pick(m, jget(m.callbacks, "perfect_hint")), {270, 716}, 440, 16, GOLD, 2);
  h.tab(Market::RESUME, m.words("继续接单", "Back to work", "お仕事へ"), GOLD, 24);
}

void MarketView::paused(Hud& h, const Market& m) {
  Rect pr = Market::PAUSE;
  // The veil has just dimmed the counter's own button, so it is painted again on top at full
  // strength.
  h.box(pr, GOLD, 16, GOLD, 2);
  Vec2 pc = pr.center();
  h.draw_colored_polygon({pc + Vec2{-8, -12}, pc + Vec2{12, 0}, pc + Vec2{-8, 12}}, INK);
  h.glow({270, 430}, 150, BLUE.with_alpha(0.5f));
  h.box({220, 370, 36, 110}, BLUE, 12, INK, 3);
  h.box({284, 370, 36, 110}, BLUE, 12, INK, 3);
  h.label(m.words("暂停中", "Paused", "一時停止"), {270, 540}, 40, MILK, 4);
  h.tab(Market::RESUME, m.words("继续营业", "Resume", "再開"), GOLD, 24);
}

void MarketView::dialog(Hud& h, const Market& m) {
  // One page serves both questions. Leaving discards the shift and is shown in rose; finishing
  // early keeps what was delivered and is shown in gold.
  bool exit = m.mode == Mode::exit;
  Rect pg{40, 330, 460, 530};
  panel(h, pg, exit ? ROSE : GOLD, 3, 26);
  fit(h, exit ? m.words("离开工坊？", "Leave the shop?", "工房を出る？") : m.words("提前收工？", "Finish early?", "早めに上がる？"),
      {270, 400}, 420, 34, exit ? ROSE : GOLD, 3);
  star_row(h, {270, 470}, m.grade(), 22);
  fit(h,
      exit ? m.words("离开将丢弃本班补给和成绩", "Current deliveries and stars will be lost", "今回の補給と記録を破棄")
           : m.words("保留已交付的补给，结束剩余订单", "Keep deliveries and close pending orders",
                     "納品分を残し、残りの注文は終了"),
      {270, 540}, 420, 19, MILK, 2);
  h.tab(Market::DIALOG, exit ? m.words("离开工坊", "Leave", "退出") : m.words("确认收工", "Pack up", "営業終了"),
        exit ? ROSE : GOLD, 26);
  h.box(Market::RESUME, NAVY, 18, BLUE, 2, 4);
  h.label(m.words("继续接单", "Keep working", "続ける"), Market::RESUME.center(), 22, BLUE, 2);
}

// ----------------------------------------------------------------------------- the report

void MarketView::report(Hud& h, const Market& m) {
  backdrop(h, m, true);
  h.label(m.words("白班交接", "Handover", "引き継ぎ"), {270, 42}, 26, GOLD, 3);
  int grade = m.grade();
  h.glow({270, 128}, 120, GOLD.with_alpha(0.45f));
  star_row(h, {270, 128}, grade, 30);
  h.label(fmt3(m.words("交付 %d / %d  ·  最长连单 %d", "Served %d/%d · Streak %d", "納品 %d/%d ・ 最大連続 %d"), m.served,
               m.orders(), m.combo),
          {270, 184}, 20, MILK, 3);
  // the status line
  std::string status;
  Color sc = PALE;
  // The first matching case supplies the line: practice hides an unlock, and an unlock hides the
  // advice on the next star.
  if (h.host && h.host->preview) {
    status = m.words("试战不计星", "Practice · no stars saved", "お試し・記録なし");
  } else if (!m.just_unlocked.empty()) {
    status = m.words("解锁！", "Unlocked! ", "解放！") + m.just_unlocked;
    sc = MINT;
  } else if (grade <= 1) {
    // Below grade 2 the next star depends on deliveries alone. With silver at 6 and 4 served, the
    // line asks for 2 more.
    int target = grade == 0 ? m.plan.bronze : m.plan.silver;
    status = fmt(m.words("下一星还差 %d 单", "%d more for next star", "次の星まで %d 件"), std::max(0, target - m.served));
  } else if (grade == 2) {
    // At grade 2 only the task is missing, so its text and progress are shown.
    status = m.detail() + "  " + m.counter();
  } else {
    // before can be higher than today's grade, so the larger of the two is shown as the best.
    status = fmt2(m.words("最佳 %d 星   ·   总计 %d 星", "Best %d   ·   Total %d stars", "最高 %d 個  ・  合計 %d 個"),
                  std::max(grade, m.before), m.total);
    sc = GOLD;
  }
  fit(h, status, {270, 218}, 470, 18, sc, 2);
  // six supply tiles
  for (int kind = 0; kind < 6; ++kind) {
    // Kinds fill two rows of three: kind 4 sits in the middle of the second row, at x 192 and y
    // 326.
    Rect tile{24.0f + 168 * (kind % 3), 244.0f + 82 * (kind / 3), 156, 74};
    const Market::Job& job = m.job(kind);
    bool lit = m.cargo[size_t(kind)] != 0;
    Color tint = kind_tint(kind);
    h.box(tile, lit ? NAVY : Color::rgb(0x0a1830), 16, lit ? tint : Color::rgb(0x213553), lit ? 3.0f : 2.0f, 3);
    Vec2 pic{tile.center().x, tile.y + 25};
    if (lit) h.glow(pic, 30, tint.with_alpha(0.6f));
    h.icon(job.art, pic, 38, 0, lit ? WHITE : Color::hex("56607a99"));
    // A collected supply states its effect, a missing one just its name in a dim colour.
    std::string t = lit ? m.words(job.effect) : m.words(job.name);
    float fs = fit_size(t, tile.w - 14, 15);
    FontRef font = Lang::lang() == "zh" ? Style::Heavy() : Style::Intl();
    float w = font ? font->string_width(Lang::localize(t), fs) : 0;
    // tile_text starts from the left, so centring needs the left edge worked out here. Text 100
    // wide starts 50 left of the centre. Wider text is limited to the inner 142, starts 7 inside
    // the tile and is squeezed by tile_text.
    tile_text(h, t, tile.center().x - std::min(w, tile.w - 14) / 2, tile.y + 57, tile.w - 14, 15, lit ? tint : DIM);
  }
  // tonight's forecast
  if (h.host) fit(h, h.host->forecast(), {270, 432}, 480, 16, PALE, 2);
  kit_panel(h, m);
  // the buttons
  h.box(Market::REDO, NAVY, 18, EDGE, 2, 4);
  h.label(m.words("重开白班", "Retry shift", "再挑戦"), Market::REDO.center(), 21, PALE, 2);
  h.box(Market::MANUAL, NAVY, 18, BLUE, 2, 4);
  h.label(m.words("手动改装", "Customize", "手動改造"), Market::MANUAL.center(), 21, BLUE, 2);
  h.tab(Market::PLAY, m.words("带上补给，出发！", "Start night!", "補給して出発！"), GOLD, 28);
  returnees(h, m);
}

void MarketView::kit_panel(Hud& h, const Market& m) {
  Rect pg{24, 452, 492, 224};
  panel(h, pg, GOLD, 2, 22);
  // The cast turns a negative index into a very large one, so a single comparison rejects both
  // ends and leaves the default Kit.
  Market::Kit kit = size_t(m.kit) < m.kits.size() ? m.kits[size_t(m.kit)] : Market::Kit{};
  // Because the other branch is a temporary, the expression yields a value of its own, which the
  // reference keeps alive until the function ends. References into it from day_row must not
  // outlive this call.
  const json& days = h.settings ? jget(*h.settings, "day") : json();
  auto day_row = [&](int piece) -> const json& {
    // Static, because the lambda returns a reference: a local value would be gone once the call
    // returns.
    static const json none;
    return days.is_array() && piece >= 0 && size_t(piece) < days.size() ? days[size_t(piece)] : none;
  };
  std::string name, note;
  // A second piece is what separates a combined kit from a hammer with one core or none; name,
  // note and picture all follow from it.
  bool pair = kit.second >= 0;
  if (!pair) {
    if (kit.first < 0)
      name = m.words("基础飞锤", "Basic hammer", "基本ハンマー");
    else
      name = jstr(day_row(kit.first), "effect") + m.words("飞锤", " Hammer", "ハンマー");
    note = m.words("可进配装台手工强化", "Craft more at the bench", "装備台で強化できる");
  } else {
    const json& paths = h.settings ? jget(jget(*h.settings, "shifts"), "paths") : json();
    const json& row = jget(paths, kit.path);
    // If the settings have no entry for the path, its key is shown as the name.
    name = row.is_array() && !row.empty() ? to_str(row[0]) : kit.path;
    bool fears = h.host && h.host->resonates(kit.path);
    note = fears ? m.words("克制首领", "Strong vs boss", "ボス特効") : m.words("普通流派", "Standard", "通常");
    note += "  ·  ";
    note += m.prime() ? m.words("满配", "Max", "最大") : m.words("可进化", "Evolves", "進化可能");
  }
  fit(h, name, {270, 484}, 300, 26, GOLD, 3);
  fit(h, note, {270, 516}, 300, 16, pair ? MINT : PALE, 2);
  Vec2 mid{270, 596};
  if (!pair) {
    h.glow(mid, 70, GOLD.with_alpha(0.55f));
    h.icon("fly", mid, 104, float(0.08 * std::sin(m.elapsed * 3)));
  } else {
    std::string a = jstr(jget(day_row(kit.first), "craft"), "tool");
    std::string b = jstr(jget(day_row(kit.second), "craft"), "tool");
    h.glow(mid + Vec2{-84, 0}, 56, BLUE.with_alpha(0.5f));
    h.glow(mid + Vec2{84, 0}, 56, GOLD.with_alpha(0.5f));
    h.icon(a, mid + Vec2{-84, 0}, 88);
    h.icon(b, mid + Vec2{84, 0}, 88);
    // The three arrows grow more solid from left to right, with alpha 0.5, 0.75 and 1, to lead the
    // eye from the first piece to the second.
    for (int k = 0; k < 3; ++k) h.arrow(mid + Vec2{-14.0f + 14 * k, 0}, GOLD.with_alpha(0.5f + 0.25f * k));
  }
  // With a single kit there is nothing to switch to, so the side buttons and the count are left
  // out. The index counts from 0, hence the 1 added in the label.
  if (m.kits.size() >= 2) {
    for (int s = 0; s < 2; ++s) {
      Rect r = s == 0 ? Market::PREV : Market::NEXT;
      Vec2 c = r.center();
      h.disk(c, 31, INK);
      h.disk(c, 28, Color::rgb(0x1b3a66));
      h.draw_arc(c, 28, 0, 2 * PI, 32, BLUE, 2.5f, true);
      h.arrow(c, BLUE, s == 0 ? -1.0f : 1.0f);
    }
    h.label(fmt2("%d/%d", m.kit + 1, int(m.kits.size())), {270, 658}, 15, PALE, 2);
  }
}

void MarketView::returnees(Hud& h, const Market& m) {
  int n = int(m.returnees.size());
  // With nobody returning, the space holds the note on switching and retrying instead.
  if (n == 0) {
    fit(h,
        m.words("切换流派不消耗补给，重开会重置本班货物", "Switch freely · retry clears these supplies",
                "装備変更は無料・再挑戦で補給リセット"),
        {270, 906}, 480, 15, PALE, 2);
    return;
  }
  fit(h, pick(m, jget(m.callbacks, "summary")), {270, 886}, 480, 15, MILK, 2);
  // returnee_xs writes the distance between guests here; the tile width is derived from it,
  // leaving a gap of 6.
  float step = 0;
  std::vector<float> xs = returnee_xs(n, &step);
  const json& events = jget(m.callbacks, "events");
  for (int j = 0; j < n; ++j) {
    const Market::Ticket& d = m.returnees[size_t(j)];
    const json& ev = jget(events, d.kind);
    Color c = Color::hex(jstr(ev, "color", "74f5ff"));
    float w = step - 6;
    Rect tile{xs[size_t(j)] - w / 2, 900, w, 54};
    h.box(tile, NAVY, 14, c, 2, 3);
    // Offsets and the face shrink with the tile. At a width of 126 the cap of 26 applies; five
    // guests leave about 76, and the face moves to about 21 from the edge.
    float face_x = tile.x + std::min(26.0f, w * 0.28f);
    h.icon(CounterCast::face_key(0, std::clamp(d.face, 0, 5)), {face_x, tile.center().y}, std::min(44.0f, w * 0.45f));
    std::string icon = jstr(ev, "icon");
    if (!icon.empty()) h.icon(icon, {tile.right() - 16, tile.y + 16}, 24);
    float lx = face_x + std::min(22.0f, w * 0.2f);
    // The label gets what is left between the face and the right edge less 4, and is squeezed if
    // that is not enough.
    tile_text(h, pick(m, jget(ev, "label")), lx, tile.y + 40, tile.right() - 4 - lx, 13, c);
  }
}

// ----------------------------------------------------------------------------- the ready card

void MarketView::night_bag(Style& h, const Market& m, const std::array<int64_t, 6>& cargo_counts) {
  std::vector<std::string> arts;
  // Kinds without a configured job are passed over, as they have no picture to show.
  for (size_t kind = 0; kind < cargo_counts.size() && kind < 6; ++kind)
    if (cargo_counts[kind] > 0 && kind < m.cfg.jobs.size()) arts.push_back(m.cfg.jobs[kind].art);
  if (arts.empty()) return;
  // The label takes 128 and each picture 53, so three supplies make a bar 287 wide, centred on
  // 270. With no supplies the bar has already been skipped.
  float w = 128 + 53.0f * arts.size();
  Rect r{270 - w / 2, 560, w, 58};
  h.box(r, Color::hex("0b1733ee"), 20, TINT[0], 2, 4);
  h.label(m.words("白班补给", "Supplies", "昼の補給"), {r.x + 58, r.center().y}, 17, GOLD, 2);
  for (size_t j = 0; j < arts.size(); ++j) h.icon(arts[j], {r.x + 128 + 53.0f * j, r.center().y}, 44);
}

}  // namespace qv
