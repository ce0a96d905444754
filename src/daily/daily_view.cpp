// The daily's pages on the overlay: the daily screen with its two tabs and the
// seven-day calendar, the logbook, the task box of a run, the results page and
// the castle's flying gift. Texts are the game's Chinese, translated as drawn.
#include <algorithm>
#include <cmath>

#include "daily/daily.h"
#include "daily/daily_text.h"
#include "daily/orbit.h"
#include "frame/hud.h"
#include "frame/quorvane.h"
#include "platform/json_util.h"
#include "shift/trial.h"

namespace qv {

using daily_text::fmt;

namespace {

const Color PANEL = Color::hex("10284aea");
const Color DEEP = Color::hex("0b1a3af4");
const Color RIM = Color::hex("527797");
const Color DIM = Color::hex("6b7891");
const Color ORANGE = Color::hex("ffa552");

// Returns a reference to one shared null when the list is no list or the index is outside it. That
// lets calls be nested, as in at(at(x, i), 2), and leaves the default to the conversion around
// them.
const json& at(const json& list, int64_t i) {
  static const json none;
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

// What the task card and the calendar show of a day's task.
struct DayTask {
  json row;
  int boss = 0;            // monster cell of the borrowed station's boss
  std::string path, path_name;
  Color path_color = Style::AQUA, color = Style::AQUA;
  std::string title, summary, label;
  // target is the count that fulfils the task, per the points for each one counted.
  int64_t target = 0, per = 0;
};

// Joins the day's task row with the settings: column 0 is the borrowed station, 1 the choice of
// path, 2 and 3 the title and summary, 5 the label, 6 and 7 the target and the points, 8 the
// colour. It is worked out anew on each call, so nothing here has to be refreshed when the day
// changes.
DayTask day_task(const json& settings, int64_t day) {
  DayTask t;
  t.row = Orbit::task(day);
  const json& campaign = jget(settings, "campaign");
  int64_t station = to_int(at(t.row, 0), 1);
  const json& story = jget(campaign, "story");
  // story and episodes run in parallel: the position at which the station stands in story picks
  // the episode whose column 2 is the boss. If the station occurs twice the last one counts, and
  // if it is not found the boss stays 0.
  for (size_t i = 0; story.is_array() && i < story.size(); ++i)
    if (to_int(story[i]) == station) t.boss = int(to_int(at(at(jget(campaign, "episodes"), int64_t(i)), 2), 0, 0, 8));
  const json& shifts = jget(settings, "shifts");
  // The table of weak paths is keyed by the boss number as text, and the task's column 1 picks the
  // first or second path of that entry.
  const json& weak = jget(jget(shifts, "weak"), std::to_string(t.boss));
  t.path = to_str(at(weak, to_int(at(t.row, 1), 0, 0, 1)));
  const json& path_row = jget(jget(shifts, "paths"), t.path);
  // A path without a row of its own is shown by its key.
  t.path_name = to_str(at(path_row, 0), t.path);
  t.path_color = Color::hex(to_str(at(path_row, 4), "70f9ff"));
  t.title = to_str(at(t.row, 2));
  t.summary = to_str(at(t.row, 3));
  t.label = to_str(at(t.row, 5));
  t.target = to_int(at(t.row, 6));
  t.per = to_int(at(t.row, 7));
  t.color = Color::hex(to_str(at(t.row, 8), "70f9ff"));
  return t;
}

// Three arcs circling an icon, with a spark on each.
void orbit_rings(Hud& u, Vec2 c, float r, Color col) {
  for (int k = 0; k < 3; ++k) {
    // The rings turn at 0.9, 1.25 and 1.6 radians per second and start 2.1 radians apart, about a
    // third of a turn, so they drift against each other. Each is 9 units wider and fainter than
    // the one before.
    float a = float(u.clock * (0.9 + 0.35 * k) + k * 2.1);
    float rad = r + 9.0f * k;
    u.draw_arc(c, rad, a, a + 2.2f, 24, col.with_alpha(0.75f - 0.18f * k), 3, true);
    // The spark sits at the leading end of the arc, so its angle must use the same 2.2 as the
    // arc's length.
    Vec2 tip = c + Vec2{std::cos(a + 2.2f), std::sin(a + 2.2f)} * rad;
    u.gem(tip, 5.5f - k, Style::GOLD, a * 2, 4);
  }
}

// A line of text that may take `room` units in any language.
void line(Hud& u, const std::string& s, float x, float y, float fs, Color c, float outline, int align, float room) {
  // text_room is state shared by the whole overlay. It goes back to 0 afterwards, or the next
  // plain u.text() would be held to this line's width.
  u.text_room = room;
  u.text(s, x, y, fs, c, outline, align);
  u.text_room = 0;
}

void button(Hud& u, Rect r, const std::string& s, Color c, bool lit, float fs = 22) {
  // Leaves 10 units free on each side of the label.
  u.text_room = r.w - 20;
  if (lit) {
    u.tab(r, s, c, fs);
  } else {
    u.box(r, Color::hex("16284a"), 18, c.with_alpha(0.85f), 2, 3);
    u.text(s, r.center().x, r.center().y, fs, Style::MILK, 2);
  }
  u.text_room = 0;
}

}  // namespace

void Daily::draw(Hud& u) {
  // The calendar replaces the whole page, just as press() lets it take the presses before anything
  // else.
  if (calendar) return schedule(u);
  Quorvane& h = *u.host;
  u.back_button(gifts ? "返回" : "月球");
  u.sound_button();
  u.text("月背日测", 270, 42, 30, Style::GOLD, 4);

  // The task card.
  DayTask t = day_task(*u.settings, day);
  // Covers y 88 to 282; press() opens the calendar for 85 < y < 285, so moving the card means
  // changing that test too.
  Rect card{24, 88, 492, 194};
  u.box(card, DEEP, 24, t.path_color, 3, 6);
  Vec2 boss{96, 182};
  u.glow(boss, 70, t.color.with_alpha(0.45f));
  u.icon(t.boss, boss, 104, float(0.06 * std::sin(2.2 * u.clock)));
  orbit_rings(u, boss, 58, t.path_color);
  line(u, date_label() + "    ·    " + (connected ? "同网挑战" : "每日一关"), 176, 116, 16, Style::FOG, 0, -1, 326);
  line(u, t.title, 176, 156, 34, t.color, 4, -1, 326);
  line(u, "统一装备   " + t.path_name + "   /   三级", 176, 198, 18, Style::MILK, 2, -1, 326);
  line(u, t.summary, 176, 226, 17, Style::FOG, 0, -1, 326);
  Rect week{392, 244, 112, 30};
  u.box(week, Color::hex("1c3a66"), 12, Style::AQUA.with_alpha(0.7f), 1);
  line(u, "七日预告", week.center().x, week.center().y, 15, Style::AQUA, 0, 0, week.w - 12);

  // The two tabs.
  Rect left{SWITCH.x, SWITCH.y, SWITCH.w / 2 - 4, SWITCH.h}, right{SWITCH.x + SWITCH.w / 2 + 4, SWITCH.y, SWITCH.w / 2 - 4, SWITCH.h};
  // Each tab is 242 wide, from 24 to 266 and from 274 to 516. press() splits SWITCH at x 270, the
  // middle of the gap.
  button(u, left, base.empty() ? "日测练习" : "今日战榜", Style::AQUA, !gifts, 20);
  button(u, right, fmt("印章奖励  ·  %lld", (long long)stamps(h)), Style::GOLD, gifts, 20);
  if (gifts)
    show_prizes(u);
  else
    show_board(u);

  // The same condition by which press() chooses between a refresh and going home, so the label
  // tells what the button will do.
  bool open_play = !base.empty() && is_unlocked(h);
  button(u, AGAIN, open_play ? "刷新" : "返回", Style::FOG, false, 21);
  std::string fight;
  if (gifts) {
    fight = base.empty() ? "返回日测" : "查看战榜";
  } else {
    // A rated run needs the board's address, the unlock and a connection; without any one of them
    // the button offers practice.
    fight = open_play && connected ? "挑战日测" : "免费练习";
    if (busy) fight = "正在连接…";
    if (connected && remain() == 0) fight = "刷新新题";
  }
  // Drawn dull only when a request is running on the board tab, the case in which press() ignores
  // it.
  button(u, FIGHT, fight, busy && !gifts ? Style::FOG : Style::GOLD, !(busy && !gifts), 24);
  // Has a line of its own because status is overwritten by the request that follows a dropped
  // ticket.
  if (!lost.empty()) u.text(lost, 270, 902, 16, Style::RED, 2);
  u.text(status, 270, 932, 17, Style::FOG, 2);
}

void Daily::show_board(Hud& u) {
  Quorvane& h = *u.host;
  const json& cfg = h.daily_rules;
  Rect panel{24, 362, 492, 432};
  u.box(panel, PANEL, 22, RIM, 2, 4);
  line(u, base.empty() ? "每日一关" : "同网最佳成绩", 46, 390, 20, Style::GOLD, 2, -1, 240);
  line(u, "每日 00:00  换题  UTC+8", 494, 390, 14, Style::FOG, 0, 1, 200);
  int64_t unlock = jint(cfg, "unlock", 8);
  // An empty list is possible on a live board, so the texts below tell apart no address, no
  // entries yet, not unlocked and not connected.
  bool rows = connected && has_info && !info.top.empty();
  if (!rows) {
    u.icon(std::string("pet_ember"), {270, 478}, 92, float(0.08 * std::sin(2 * u.clock)));
    std::string a, b;
    if (base.empty()) {
      a = h.words("离线练习", "Offline practice", "オフライン練習");
      b = h.words("每日换题，可无限次练习", "New task every day. Unlimited tries.", "毎日新しい課題に何度でも挑戦できます");
    } else {
      a = connected ? "今天还没人上榜" : is_unlocked(h) ? "连接电脑所在 Wi-Fi 即可参赛" : fmt("第 %02d 站通关后解锁排名", int(unlock));
      b = "无限次挑战，保留当天最高分";
    }
    line(u, a, 270, 552, 21, Style::MILK, 2, 0, 450);
    line(u, b, 270, 584, 16, Style::FOG, 0, 0, 450);
  } else {
    const Color PODIUM[3] = {Style::GOLD, Style::MILK, ORANGE};
    // At most five rows fit above the player's own line: the last one is centred at y 622 and that
    // line stands at 680.
    for (size_t i = 0; i < info.top.size() && i < 5; ++i) {
      const BoardRow& row = info.top[i];
      float y = 438 + 46.0f * float(i);
      // Rows carry no id, so the player's own row is found by comparing names.
      bool me = row.name == info.player;
      Color c = i < 3 ? PODIUM[i] : Style::FOG;
      if (me) u.box({38, y - 20, 464, 40}, Color::hex("2a4f86"), 14, Style::AQUA, 2);
      // Shows the place the board sent, not the position in the list.
      u.text(fmt("%02lld", (long long)row.place), 62, y, 22, c, 3, -1);
      line(u, me ? row.name + "  ·  我" : row.name, 118, y, 19, me ? Style::AQUA : Style::MILK, 2, -1, 280);
      u.text(std::to_string(row.score), 484, y, 22, c, 3, 1);
    }
  }
  std::string mine;
  // A place of 0 means that the player has no entry on the board yet.
  if (base.empty())
    mine = h.words("练习不排名，不发印章", "No ranking or stamps in practice", "練習では順位もスタンプもありません");
  else if (connected)
    mine = info.place != 0 ? fmt("我的最好  %lld 分   ·   第 %lld / %lld 名", (long long)info.score, (long long)info.place, (long long)info.size)
                           : "上榜后在这里看我的名次";
  else
    mine = "本人未上榜   ·   练习不计成绩";
  line(u, mine, 270, 680, 18, Style::AQUA, 2, 0, 450);
  // Uses the board's day, as the task card does, so both describe the same task.
  DayTask t = day_task(*u.settings, day);
  u.text(fmt("%s × %lld   ·   每次 +%lld   ·   达标 +%lld", t.label.c_str(), (long long)t.target, (long long)t.per,
             (long long)jint(jget(Orbit::config(), "routes"), "bonus")),
         270, 716, 17, t.color, 2);  // centred: the kit gives it the panel's width
  u.text(connected ? "挑战将提交匿名编号和操作回放" : "练习不消耗库存，不推进主线", 270, 756, 15, Style::FOG);
}

void Daily::show_prizes(Hud& u) {
  Quorvane& h = *u.host;
  const json& cfg = h.daily_rules;
  line(u, "城堡夜景   ·   点选已解锁的装扮", 270, 372, 18, Style::GOLD, 2, 0, 480);
  static const char* const ICONS[4] = {"ship", "pet_ember", "pet_lantern", "rover17"};
  int64_t have = stamps(h);
  for (int i = 0; i < 4; ++i) {
    const json& look = at(jget(cfg, "decor"), i);
    int64_t need = to_int(at(look, 1));
    // A look in use comes before one that is merely unlocked, in the frame's colour as well as in
    // the text below.
    bool current = h.moon_decor == i, can = have >= need;
    // The frame lies 3 units inside a 126-wide column, the grid that press() divides by. Look 2 is
    // drawn from 273 to 393 and answers to 270 up to 396; the height, 389 to 575, is the same in
    // both places.
    Rect r{18.0f + 126 * i + 3, 389, 120, 186};
    u.box(r, current ? Color::hex("2a4f86") : PANEL, 18, current ? Style::GOLD : can ? Style::AQUA : DIM, current ? 3 : 2, 3);
    Vec2 c{r.center().x, r.y + 62};
    u.glow(c, 46, (can ? Style::AQUA : DIM).with_alpha(0.35f));
    u.icon(std::string(ICONS[i]), c, 76, 0, can ? Style::WHITE : Color(0.55f, 0.6f, 0.7f, 0.8f));
    line(u, to_str(at(look, 0)), c.x, r.y + 124, 16, Style::MILK, 2, 0, r.w - 10);
    std::string state = current ? "使用中" : can ? "点我换装" : fmt("%lld 枚印章", (long long)need);
    line(u, state, c.x, r.y + 158, 15, current ? Style::GOLD : can ? Style::AQUA : Style::FOG, 0, 0, r.w - 10);
  }
  button(u, TO_CASTLE, "回城堡看夜景", Style::AQUA, false, 20);
  // Without a board there is nothing to collect, so the card's box is not drawn, and press()
  // ignores CARD in that case too.
  if (base.empty()) {
    u.text(h.words("离线练习不发印章和纪念卡", "No stamps or cards in offline practice", "練習ではスタンプやカードはもらえません"),
           270, 690, 17, Style::FOG, 2);
    return;
  }
  u.text(fmt("每天达到 %lld 分，获得一枚印章和一张纪念卡", (long long)jint(cfg, "merit")), 270, 690, 17, Style::GOLD, 2);
  // Lit by the same test that lets press() open the page, so a bright card is one that can be
  // opened.
  bool card = !card_url().empty();
  u.box(CARD, card ? Color::hex("3a2a6e") : PANEL, 18, card ? Style::VIOLET : RIM, 2, 3);
  line(u, card ? "打开最近的离线纪念卡" : "纪念卡  ·  等你来领", CARD.center().x, CARD.center().y, 19, card ? Style::MILK : Style::FOG, 2, 0, 460);
}

void Daily::schedule(Hud& u) {
  u.back_button("日测");
  u.sound_button();
  u.text("七日预告", 270, 42, 30, Style::GOLD, 4);
  u.text("同一日，同一题    ·    零点更换任务", 270, 96, 16, Style::FOG);
  for (int k = 0; k < 7; ++k) {
    // k 0 is the current day, and the six after it are worked out the same way from their day
    // numbers alone, without asking the board.
    DayTask t = day_task(*u.settings, day + k);
    Rect r{24, 122.0f + 84 * k, 492, 76};
    u.box(r, PANEL, 18, k == 0 ? t.color : RIM, k == 0 ? 3 : 1, 3);
    u.icon(t.boss, {r.x + 44, r.center().y}, 58);
    std::string when = "今天";
    if (k > 0) {
      // In "YYYY.MM.DD" the month starts at character 5 and the day at character 8, which holds
      // for four-digit years.
      std::string date = Daily::date_of(day + k);
      when = date.substr(5, 2) + "/" + date.substr(8, 2);
    }
    line(u, when, r.x + 88, r.center().y, 18, k == 0 ? Style::GOLD : Style::FOG, 2, -1, 76);
    line(u, t.title, r.x + 170, r.center().y - 14, 22, t.color, 3, -1, 300);
    line(u, fmt("%s × %lld", t.label.c_str(), (long long)t.target), r.x + 170, r.center().y + 17, 16, t.color, 0, -1, 300);
  }
  u.text("同主题再来，首领、配方、行进路线还会变", 270, 724, 16, Style::FOG);
  u.text(fmt("每次完成任务得分，达标再加 %lld 分", (long long)jint(jget(Orbit::config(), "routes"), "bonus")), 270, 754, 16, Style::GOLD);
  // Needs no rectangle of its own in press(), where any press closes the calendar.
  button(u, {105, 813, 330, 74}, "回到今天", Style::GOLD, true, 24);
}

void Daily::draw_log(Hud& u) {
  Quorvane& h = *u.host;
  u.back_button("档案");
  u.sound_button();
  u.text("月球集章册", 270, 42, 30, Style::GOLD, 4);
  u.text(fmt("累计 %d / 180 星   ·   收集不同的月面故事", h.stars), 270, 112, 17, Style::FOG, 2);
  const json& chests = jget(jget(*u.settings, "campaign"), "chests");
  const json& ribbons = jget(h.daily_rules, "ribbons");
  static const char* const CHESTS[3] = {"plate", "hammer_tower", "fly"};
  for (int k = 0; k < 5; ++k) {
    // Rows are numbered through all three pages: 0 to 2 are the chests and 3 to 14 the ribbons, so
    // page 1 starts at row 5, which is ribbon 2.
    int row = page * 5 + k;
    const json& r = row < 3 ? at(chests, row) : at(ribbons, row - 3);
    // A missing entry leaves its band empty while the others keep their places, so a press still
    // meets the right row.
    if (!r.is_array()) continue;
    int64_t need = to_int(at(r, 0));
    bool reached = h.stars >= need;
    // A ribbon index is the row less 3. The test for row >= 3 matters, since row 2 would otherwise
    // match the -1 that means no gift.
    bool chosen = row >= 3 && h.flying_gift == row - 3;
    // Bands are 128 apart from y 159, the same step press() uses to find the row; the 4 units
    // above and below are only a visible gap.
    Rect band{24, 159.0f + 128 * k + 4, 492, 120};
    u.box(band, chosen ? Color::hex("2a4f86") : PANEL, 20, chosen ? Style::GOLD : reached ? Style::AQUA : DIM, chosen ? 3 : 2, 3);
    Vec2 c{band.x + 62, band.center().y};
    std::string key = row < 3 ? CHESTS[row] : to_str(at(r, 3));
    if (reached) u.glow(c, 50, (row < 3 ? Style::GOLD : Style::AQUA).with_alpha(0.35f));
    u.icon(key, c, 84, 0, reached ? Style::WHITE : Color(0.35f, 0.4f, 0.5f, 0.75f));
    line(u, to_str(at(r, 1)), band.x + 124, band.y + 30, 22, reached ? Style::MILK : Style::FOG, 2, -1, 200);
    line(u, fmt("%lld 星  ·  ", (long long)need) + (reached ? "已点亮" : "待解锁"), band.right() - 18, band.y + 30, 15,
         reached ? Style::GOLD : Style::FOG, 0, 1, 140);
    // A ribbon's story stays hidden until its stars are reached, while a chest always shows what
    // it gives.
    std::string body = row >= 3 && !reached ? "收集更多星星，揭晓这段故事。" : to_str(at(r, 2));
    line(u, body, band.x + 124, band.y + 76, 17, reached ? Style::FOG : DIM, 0, -1, 350);
  }
  button(u, LEFT, "上一页", Style::AQUA, false, 19);
  button(u, RIGHT, "下一页", Style::AQUA, false, 19);
  u.text(fmt("%d  /  3", page + 1), 270, LEFT.center().y, 22, Style::MILK, 2);
  u.text("前三枚强化装备，点亮的收藏可带回城堡", 270, 928, 15, Style::FOG);
}

void Daily::show_gift(Hud& u, int ribbon) {
  Quorvane& h = *u.host;
  const json& row = at(jget(h.daily_rules, "ribbons"), ribbon);
  // Also the way out when no gift is chosen: an index of -1 gives the shared null.
  if (!row.is_array()) return;
  Vec2 p = gift_at(u.clock);
  // The sparks trail where the gift was a moment ago.
  for (int k = 3; k >= 1; --k) {
    // gift_at() depends on the time alone, so the trail needs no stored history. k 3 looks 0.27
    // seconds back with a spark of size 3, k 1 only 0.09 seconds with size 6; the oldest is drawn
    // first.
    Vec2 back = gift_at(u.clock - 0.09 * k);
    u.gem(back, 7.5f - 1.5f * k, Style::GOLD.with_alpha(1.0f - 0.22f * k), float(u.clock * 4 + k), 4);
  }
  u.glow(p, 46, Color::hex("9fdcff99"));
  u.icon(to_str(at(row, 3)), p, 58, float(0.12 * std::sin(2.6 * u.clock)));
}

// Draws what the run's model holds under "daily" and changes nothing there. The bar at the top is
// drawn whenever there is a run; the hint below it depends on the kind of event that comes next
// and on the time left.
void Daily::rule_bar(Hud& u) {
  if (!u.race) return;
  const Trial& m = *u.race;
  const json& d = jget(m.mission, "daily");
  const json& task = jget(d, "task");
  Color day_color = Color::hex(to_str(at(task, 8), "70f9ff"));
  // While flash is above 0 the bar shows the outcome just reached, gold or red, instead of the
  // day's colour.
  double flash = jnum(d, "flash");
  Color frame = flash > 0 ? (jbool(d, "success") ? Style::GOLD : Style::RED) : day_color;
  Rect box{20, 162, 500, 44};
  u.box(box, Color::hex("0b1733e6"), 16, frame, flash > 0 ? 3 : 2, 2);
  // The tint fades with the flash: 0.72 gives an opacity of 0.3 and 0.36 gives 0.15.
  if (flash > 0) u.box(box, frame.with_alpha(float(0.3 * flash / 0.72)), 16);
  line(u, fmt("%s  %lld/%lld", to_str(at(task, 5)).c_str(), (long long)jint(d, "total"), (long long)to_int(at(task, 6))), 40,
       box.center().y, 20, Style::MILK, 3, -1, 300);
  // Computed from the running model by the function that finish() uses, so the bar and the results
  // agree.
  line(u, fmt("%lld 分", (long long)Orbit::mark(m)), 500, box.center().y, 20, Style::GOLD, 3, 1, 150);

  const json& times = jget(d, "times");
  int64_t idx = jint(d, "idx");
  // An index at or past the end of the list means that no event is left to announce. A negative
  // one becomes huge in the cast and ends here as well.
  if (!times.is_array() || size_t(idx) >= times.size() || u.state == Screen::READY) return;
  // Turns negative once the moment has passed, so the texts below show it as at least 0.
  double left = to_num(times[size_t(idx)]) - m.t;
  const std::string kind = jstr(d, "kind");
  double window = jnum(jget(Orbit::config(), "routes"), "window", 3.0);
  // Handled before the window test, because its counter is shown all the time and not only in the
  // last seconds.
  if (kind == "guard") {
    Rect g{150, 216, 240, 40};
    u.box(g, Color::hex("0b1733e6"), 14, day_color, 2);
    // m.leaks counts the whole run and the stored value is taken off: 5 now and 3 stored reads as
    // 2.
    line(u, fmt("本波漏 %lld · %.1f 秒", (long long)(m.leaks - jint(d, "leaks")), std::max(0.0, left)), 270, g.center().y, 18,
         Style::MILK, 2, 0, g.w - 16);
    return;
  }
  if (left > window) return;
  // Falls from 1 to 0 as the moment nears; with a window of 3 seconds, 1.5 left gives 0.5. Both
  // the rover's height and the bar's length come from it.
  double k = std::clamp(left / window, 0.0, 1.0);
  if (kind == "charge") {
    // Once it has landed the countdown gives way to the confirmation, in dark text on gold.
    bool landed = jbool(d, "pass");
    Rect g{130, 216, 280, 44};
    u.box(g, landed ? Style::GOLD : Color::hex("0b1733e6"), 14, Style::GOLD, 2, 2);
    line(u, landed ? "电塔已激活！" : fmt("现在点暴走！ %.1f 秒", std::max(0.0, left)), 270, g.center().y, 19,
         landed ? Style::INK : Style::GOLD, landed ? 0 : 2, 0, g.w - 16);
    return;
  }
  int64_t rail = to_int(at(jget(d, "rails"), idx), 1);
  // Mirrored about the middle, x 270: rail 1 puts the marked side at 389 and the other at 151, and
  // rail -1 swaps them.
  float x = float(270 + 119 * rail), other = float(270 - 119 * rail);
  float top = 250, bottom = u.deck_y() - 40;
  if (kind == "wind") {
    // Both lie on the span itself, in its perspective: the green band covers the rail
    // side's lane, the red streaks fall along the other one.
    const Quorvane& deck = *u.host;
    // r carries the side as its sign, so multiplying by it mirrors the band and the streaks
    // without a second case.
    const float r = float(rail), near = 0.03f, far = 1.12f;
    const Color green{0.3f, 1.0f, 0.55f, 0.16f};
    // The corners go round the band in order, near edge first; the lane's inner and outer
    // twentieth stay free.
    u.quad(deck.at(0.05f * r, near), deck.at(0.95f * r, near), deck.at(0.95f * r, far), deck.at(0.05f * r, far), green);
    for (float edge : {0.05f, 0.95f})
      u.line(deck.at(edge * r, near), deck.at(edge * r, far), green.with_alpha(0.5f), 3);
    for (int s = 0; s < 9; ++s) {
      // Each streak repeats 1.7 times a second, and the step of 0.37 between them keeps them from
      // falling in one line.
      float phase = float(std::fmod(u.clock * 1.7 + s * 0.37, 1.0));
      // The nine streaks spread from 0.1 to 0.9 of the opposite lane. As phase grows, z runs from
      // the far end to the near one, so they come toward the player.
      float sx = -r * (0.1f + 0.1f * float(s)), z = far - (far - near) * phase;
      // The tail's depth stops at the near end, so a streak shortens there instead of running off
      // the span.
      Vec2 head = deck.at(sx, z), tail = deck.at(sx + 0.09f * r, std::max(near, z - 0.07f));
      u.line(head, tail, Style::RED.with_alpha(0.75f), 4);
    }
    line(u, "风墙", other, top + 30, 22, Style::RED, 3, 0, 200);
  } else {
    // The rover starts at top when the window opens, k 1, and reaches bottom - 60 when the time is
    // up, k 0.
    float y = top + float(1 - k) * (bottom - 60 - top);
    u.icon(std::string("rover17"), {x, y}, 70);
  }
  Rect g{x - 100, 270, 200, 58};
  u.box(g, Color::hex("0b1733e6"), 14, Color::hex("6fff9a"), 2, 2);
  line(u, std::string(kind == "wind" ? "进绿道 " : "接矿车 ") + fmt("%.1f 秒", std::max(0.0, left)), x, g.y + 20, 17,
       Style::MILK, 2, 0, g.w - 16);
  u.bar({g.x + 14, g.y + 36, g.w - 28, 12}, k, Color::hex("6fff9a"));
}

void Daily::result(Hud& u) {
  Quorvane& h = *u.host;
  if (!u.race) return;
  const Trial& m = *u.race;
  bool win = m.result == "win";
  // A colour here: it hides the member `page` for the rest of this function.
  Color page = win ? Style::GOLD : Style::AQUA;
  // Laid over the whole frame first, so that everything after it stands out against the darkened
  // run.
  u.box(u.frame, Color::hex("020c21cc"), 0);
  u.sound_button();
  u.box({38, 112, 464, 664}, DEEP, 32, page, 3, 8);
  Vec2 top{270, 192};
  u.glow(top, 96, page.with_alpha(0.7f));
  float rock = float(0.08 * std::sin(2.4 * u.clock));
  if (win)
    u.pen(std::string("pet_ember"), top, {132, 132}, rock);
  else
    u.pen(int(m.rules.skin), top, {136, 136}, rock);
  u.text(rated ? "月背日测" : "日测练习", 270, 282, 38, page, 5);
  // The local score at first; done() replaces it with the board's verified one while the run is
  // still active.
  u.text(fmt("%lld 分", (long long)last_score), 270, 340, 44, Style::MILK, 5);
  const json& d = jget(m.mission, "daily");
  const json& task = jget(d, "task");
  int64_t total = jint(d, "total"), target = to_int(at(task, 6));
  u.text(fmt("%s  %lld / %lld", to_str(at(task, 5)).c_str(), (long long)total, (long long)target) +
             (total >= target ? "   ·   达标！" : "   ·   继续加油"),
         270, 396, 20, total >= target ? Style::GOLD : Style::FOG, 2);
  u.text(fmt("击退 %lld   ·   连击 %lld   ·   ", (long long)m.kos, (long long)m.longest) + (win ? "守桥成功" : "防守失败"), 270, 430,
         18, Style::MILK, 2);
  // The most specific message wins: a lost ticket over all else, then the receipt of a checked
  // run, then the connection's status. Practice has its own fixed text.
  std::string note = rated ? (!receipt.empty() ? receipt : status) : "练习不入榜，不消耗主线库存";
  if (!lost.empty()) note = lost;
  u.text(note, 270, 466, 17, rated ? Style::AQUA : Style::FOG, 2);
  // From here on `line` is this text and not the helper above, so the remaining texts go through
  // u.text().
  std::string line;
  // While the submission is under way info still holds the board from before this run, so place
  // and best are shown only after the reply.
  if (rated && connected && !busy)
    line = fmt("同网第 %lld 名   ·   个人最佳 %lld", (long long)info.place, (long long)info.score);
  else if (base.empty())
    line = "每日 00:00  换题  UTC+8";
  else
    line = fmt("挑战达到 %lld 分可收集印章", (long long)jint(h.daily_rules, "merit"));
  u.text(line, 270, 500, 17, Style::GOLD, 2);
  u.tab(Hud::TOP, rated ? "查看日测排名" : "返回日测", page, 24);
  u.box(Hud::NEXT, Color::hex("16284a"), 18, page.with_alpha(0.8f), 2, 3);
  u.text(busy ? "正在核分…" : "再战一局", Hud::NEXT.center().x, Hud::NEXT.center().y, 22, busy ? Style::FOG : Style::MILK, 2);
  u.text("返回月球", Hud::BACK.center().x, Hud::BACK.center().y, 20, Style::FOG, 2);
}

}  // namespace qv
