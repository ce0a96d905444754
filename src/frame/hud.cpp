/*
 * Paints the overlay for the current screen from the root's state, rebuilt on every draw. The draw
 * entry copies clock, screen, race and frame from the host and then hands control to at most one
 * page painter, either a method of this class or a component owned by the host. Ribbon, voice
 * subtitle and save notice follow the page, so they lie on top of it. The title and map pages take
 * their words from the settings and the host; they change neither, and what they show depends on
 * the copies made earlier in the same draw.
 */
#include "frame/hud.h"

#include <cmath>
#include <cstdio>

#include "day/market_view.h"
#include "frame/quorvane.h"
#include "shift/overtime.h"

namespace qv {

namespace {

const Color PANEL = Color::hex("10284aea");
const Color RIM = Color::hex("527797");

// The format may consume one int at most. Text beyond 127 bytes is cut, which matters for Chinese
// labels at three bytes a character.
std::string printf_text(const char* format, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

// Entry i of a configuration list; null when the list is shorter.
const json& item(const json& list, int64_t i) {
  static const json none;
  // The index is tested while still signed, so a default of -1 yields the null entry instead of a
  // huge size_t. The static null outlives the call and is not an array, so lookups can be nested,
  // as in item(item(list, 2), 1), without a check between them.
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

// A three-language row of the configuration ([Chinese, English, Japanese]) in the text language.
std::string pick_text(const json& row, int lang) {
  // A plain value instead of a row serves every language.
  if (!row.is_array() || row.empty()) return to_str(row);
  // A language without its own entry falls back to the first: with two entries, lang 2 gives entry
  // 0. A negative lang turns into a huge size_t and lands there too.
  return to_str(row[size_t(lang) < row.size() ? size_t(lang) : 0]);
}

}  // namespace

void Hud::draw() {
  if (!host) return;
  // The overlay mirrors the root's frame state at the start of every draw.
  clock = host->clock;
  state = host->state;
  feature = host->feature;
  difficulty = host->difficulty;
  race = host->race;
  muted = host->muted;
  frame = host->frame;
  // Told on every draw and before any page is painted, whichever screen is showing.
  host->distress.overlay_drawn(state);
  if (state == Screen::INTRO) {
    host->cg.controls(*host, *this);
  } else if (state == Screen::VIGNETTE) {
    host->vignette.hud(*host, *this);
  } else if (state == Screen::TITLE) {
    front();
  } else if (state == Screen::MAP) {
    world();
  } else if (state == Screen::DISTRESS) {
    host->distress.draw(*host, *this);
    sound_button();
  } else if (state == Screen::BENCH) {
    host->shop.draw(*this);
  } else if (state == Screen::OPTIONS) {
    host->menu.draw(*host, *this);
  } else if (state == Screen::CASTLE) {
    host->castle.draw(*this, *host);
  } else if (state == Screen::BASE) {
    host->hab.draw(*this, *host);
  } else if (state == Screen::RUNNER) {
    runners();
  } else if (state == Screen::ALBUM) {
    archive();
  } else if (state == Screen::RECIPES) {
    recipes();
  } else if (state == Screen::OPENING || state == Screen::FINALE) {
    captions();
  } else if (state == Screen::MARKET) {
    // The market's painter draws the whole screen, without the subtitle box.
    MarketView::draw(*this, host->market);
  } else if (state == Screen::DAILY) {
    host->daily.draw(*this);
  } else if (state == Screen::LOGBOOK) {
    host->daily.draw_log(*this);
  } else if (state == Screen::DRAFT) {
    upgrade_board();
  } else if (state == Screen::READY || state == Screen::LIVE || state == Screen::PAUSE || state == Screen::END) {
    shift_layers();
  }
  // The ribbon chosen in the logbook flies over the castle while its book is closed.
  if (state == Screen::CASTLE && host->flying_gift >= 0 && !host->album.active())
    host->daily.show_gift(*this, host->flying_gift);
  // The voice subtitle comes last, on every screen but the market (its painter owns the whole screen),
  // nor while the collection book is open over the castle.
  if (state != Screen::MARKET && !(state == Screen::CASTLE && host->album.active()))
    host->speech->caption(*host, *this);
  // Painted after the subtitle and outside the screen tests, so no page, the market included, can
  // cover it.
  if (host->save_alert_time > 0) save_alert_strip();
}

void Hud::save_alert_strip() {
  // Opaque until 0.4 seconds remain, then linear: 0.2 seconds left gives 0.5. The panel colour is
  // translucent already, so its own alpha is multiplied by the fade rather than replaced.
  float fade = float(std::min(1.0, host->save_alert_time / 0.4));
  // Hangs from the frame's bottom edge, leaving 54 units free under it, so it moves with a frame
  // of another height.
  Rect r{24, frame.y + frame.h - 118, 492, 64};
  box(r, PANEL.with_alpha(PANEL.a * fade), 18, RED.with_alpha(fade), 3, 4);
  text(host->save_alert, 270, r.center().y, 18, MILK.with_alpha(fade), 3);
}

void Hud::back_button(const std::string& title) {
  box(RETURN, PANEL, 16, RIM, 2);
  arrow({RETURN.x + 22, RETURN.center().y}, AQUA, -1);
  text(title, 85, 42, 19, MILK);
}

void Hud::sound_button() {
  box(SOUND, PANEL, 16, RIM, 2);
  Color c = muted ? FOG : AQUA;
  float mid = SOUND.center().y;
  for (int n = 0; n < 4; ++n) {
    // Half the bar height swings between 4 and 11; the 2 * n phase keeps the four bars out of
    // step. Muted bars stay flat at 2.
    float half = muted ? 2.0f : float(4 + 7 * (0.5 + 0.5 * std::sin(2 * n + 5 * clock)));
    float x = SOUND.x + 21 + 5 * n;
    line({x, mid - half}, {x, mid + half}, c, 3);
  }
  text(muted ? "静音" : "声音", SOUND.x + 70, mid, 18, c);
}

void Hud::lit_stars(Vec2 p, int grade, float r) {
  for (int j = 0; j < 3; ++j) {
    // The middle star sits on p and the others 2.27 radii to either side, about 18 units for r =
    // 8.
    Vec2 at = p + Vec2{(j - 1) * 2.27f * r, 0};
    // The dark gem, 2 larger and 3 lower, goes first so that it shows as a rim and shadow behind
    // the coloured one.
    gem(at + Vec2{0, 3}, r + 2, INK, float(-M_PI / 2));
    // Stars light from the left: grade 2 lights two, 0 none, and anything from 3 up all three.
    gem(at, r, j < grade ? GOLD : Color::hex("4a6581"), float(-M_PI / 2));
  }
}

std::string Hud::portrait(int id, const std::string& mood) const {
  std::string key = to_str(item(item(jget(jget(*settings, "campaign"), "crew"), id), 1));
  // Ids up to 2 have one texture per mood; a higher id has a single picture and the mood is
  // ignored. A negative id finds no crew row, which is why the map and the archive test for it
  // before calling.
  return id <= 2 ? key + "_" + mood : key;
}

void Hud::front() {
  const Quorvane& h = *host;
  sound_button();

  box(SETTINGS, PANEL, 16, RIM, 2);
  text("设置 · 更新", SETTINGS.center().x, SETTINGS.center().y, 19, MILK);
  text("v" + h.updater->version.name, 270, 43, 17, FOG);

  bool english = Lang::lang() == "en";
  float big = english ? 53 : 76;
  // The darker copy, 9 units lower, must come first to act as the drop shadow of the gold one.
  text("Brindlemark", 270, 165, big, Color::hex("923d35"));
  text("Brindlemark", 270, 156, big, GOLD, 3);

  Rect plate{58, 222, 424, 62};
  box(plate, Color::hex("0b1d44e0"), 22, GOLD.with_alpha(0.8f), 2, 4);
  float r = float(12 + 2 * std::sin(3 * clock));
  float spin = float(0.38 * clock);
  gem({plate.x + 30, plate.center().y}, r, GOLD, spin, 4);
  gem({plate.right() - 30, plate.center().y}, r, GOLD, spin, 4);
  text(h.words("Quorvane 营 救", "Quorvane Rescue", "Quorvaneを救え！"), 270, plate.center().y, english ? 23 : 35,
       MILK, 3);

  Rect tagline{34, 744, 472, 50};
  box(tagline, Color::hex("0b1d44d0"), 18, RIM, 2);
  text(h.completed ? "全员归队   ·   继续巡逻月球" : "白天造飞锤，夜里救伙伴，回家建城堡！", 270, tagline.center().y, 20,
       MILK);

  // A finished campaign wins over a started one. A save without the "seen" flag counts as new and
  // gets the departure label.
  std::string go = h.completed                           ? "返回月球"
                   : jbool(*save_data, "seen", false) ? printf_text("继续营救   ·   第 %02d 站", h.next_main)
                                                        : "出发去月球";
  tab(GO, go, GOLD, 27);

  line({270, 914}, {270, 942}, RIM, 2);
  text(h.words("重温开场", "Play intro", "オープニング"), TITLE_REPLAY.center().x, TITLE_REPLAY.center().y, 19, FOG);
  text(h.words("第 1 关 · 小剧场", "Station 1 short", "第1話・ミニ劇場"), THEATER.center().x, THEATER.center().y, 19,
       AQUA);
}

void Hud::world() {
  const Quorvane& h = *host;
  const json& mission = h.selected;
  const json& campaign = jget(*settings, "campaign");
  int lang = h.locale_index();

  back_button("主页");
  sound_button();
  text("Quorvane", 270, 42, 34, GOLD, 4);

  // First row: archive, recommended station, difficulty.
  for (Rect r : {DIARY, LOCATE, RANK}) box(r, PANEL, 16, RIM, 2);
  gem({DIARY.x + 28, DIARY.center().y}, 13, GOLD, 0);
  text(printf_text("档案  %d", h.stars), DIARY.x + 92, DIARY.center().y, 20, MILK);
  text(printf_text("推荐  %02d", h.next_main), LOCATE.center().x, LOCATE.center().y, 20, MILK);
  const json& rank = item(jget(*settings, "ranks"), difficulty);
  text("难度  " + jstr(rank, "name"), RANK.center().x, RANK.center().y, 20, difficulty == 1 ? RED : MILK);

  // Second row: castle, the daily, recipes.
  const Rect& enter = Daily::ENTER;
  box(HOME_BASE, PANEL, 16, RIM, 2);
  icon(std::string("ship"), {HOME_BASE.x + 30, HOME_BASE.center().y}, 40);
  text(printf_text("城堡 Lv.%d", int(h.town.lv)), HOME_BASE.x + 97, HOME_BASE.center().y, 19, MILK);
  if (h.daily.is_unlocked(*host)) {
    box(enter, Color::hex("5b2f9ef0"), 16, VIOLET, 2);
    float pulse = float(11 + 2 * std::sin(4 * clock));
    gem({enter.x + 24, enter.center().y}, pulse, GOLD, float(1.7 * clock));
    text("月背日测", enter.x + 98, enter.center().y, 20, MILK);
  } else {
    box(enter, Color::hex("3a4559e8"), 16, Color::hex("6b7891"), 2);
    text("日测 · 试打", enter.center().x, enter.center().y, 19, FOG);
  }
  box(RECIPES, PANEL, 16, RIM, 2);
  icon(std::string("fly"), {RECIPES.x + 27, RECIPES.center().y}, 34);
  text("合成图鉴", RECIPES.x + 92, RECIPES.center().y, 19, GOLD);

  text("拖动旋转月球", 270, 226, 14, FOG, 3);

  // The station card.
  bool main_story = jbool(mission, "main", false);
  // Main stations take their colour from entry 8 of their chapter's episode row, patrol stations
  // from the route's colour list by tag.
  Color card = main_story
                   ? Color::hex(to_str(item(item(jget(campaign, "episodes"), jint(mission, "chapter")), 8)))
                   : Color::hex(to_str(item(jget(h.route, "colors"), jint(mission, "tag"))));
  Rect panel{8, 648, 524, 154};
  box(panel, Color::hex("081634ee"), 22, card, 3, 4);
  for (Rect r : {PREV, FORWARD}) disk(r.center(), 24, Color::hex("06112bd8"));
  arrow(PREV.center() + Vec2{-2, 0}, AQUA, -1);
  arrow(FORWARD.center() + Vec2{2, 0}, AQUA, 1);

  const json& mode = item(jget(h.stage, "modes"), 0);
  // Crew id 0 is valid, so -1 marks a station with nobody to rescue and the test below is >= 0.
  // Such a station shows its mode's skin instead of a crew face.
  int goal = int(jint(mission, "goal", -1));
  Vec2 face{120, 718};
  float rock = float(0.043 * std::sin(3 * clock));
  if (goal >= 0) {
    pen(portrait(goal, "gasp"), face, {80, 80}, rock);
  } else {
    pen(int(jint(mode, "skin", 0, 0, 8)), face, {84, 84}, rock);
  }

  std::string title = jstr(mode, "name");
  std::string summary = jstr(mission, "summary");
  json night = Overtime::at(h.level);
  // Main stations keep their own title and summary even if a special night exists for the level.
  if (!main_story && !night.empty()) {
    title = pick_text(jget(night, "title"), lang);
    summary = pick_text(jget(night, "hint"), lang);
  }
  // Later rules win: station 5's inspection card shows over its special night.
  if (h.level == 5) {
    title = h.words("老板突击视察", "Surprise inspection", "抜き打ち検査");
    summary = h.words("右边来了张金色特单，先瞧瞧！", "See the gold order on the right", "右の金色の注文に注目！");
  }
  // The locked text replaces the summary alone, the title stays. The preview text after it has the
  // last word, even at a locked station.
  if (h.locked()) summary = printf_text("先去第 %02d 站收集新信号。", h.next_main);
  if (h.preview) summary = "试战不入库，不消耗，保留主线进度。";

  text(printf_text("%02d   ", h.level) + title, 315, 676, 25, MILK, 3);
  text(main_story ? "主线" : "巡逻", 196, 712, 16, card);
  text(h.words("日", "D", "昼"), 250, 712, 16, FOG);
  // The two star groups come from separate records: the day's best out of the save, the night's
  // from the host.
  lit_stars({292, 712}, Market::best(*save_data, h.level), 8);
  text(h.words("夜", "N", "夜"), 350, 712, 16, FOG);
  lit_stars({392, 712}, h.record_level(h.level), 8);
  text(summary, 315, 774, 17, FOG);

  // The go row.
  Rect go = GO;
  if (h.ali_available()) {
    // The full tab spans x 36 to 504 and would cover the runner button, which ends at 164. The
    // narrow one starts at 177, so whatever tests taps has to make the same choice on
    // ali_available().
    go = GO_BESIDE_RUNNER;
    bool ali = h.ali_selected();
    box(RUNNER, PANEL, 18, RIM, 2, 4);
    pen(std::string(ali ? "crew_gold_joy" : "spark_face"), {RUNNER.x + 34, RUNNER.center().y}, {54, 54});
    text(ali ? "阿栗" : "火花姐", 119, 835, 19, MILK);
    text("换人", 119, 868, 17, AQUA);
  }
  tab(go, h.locked() ? "定位推荐站点" : h.preview ? "挑战月蚀绝境" : "进入白班工坊", GOLD, 26);

  std::string tip = h.route_tip();
  // Appended while collecting is under way: with 3 needed it shows at 1 and 2 signals, but not at
  // 0 or 3.
  if (h.signals > 0 && h.signals < h.needed) tip += "    ·    新站首胜点亮信号";
  text(tip, 270, 928, 16, FOG);
}

}  // namespace qv
