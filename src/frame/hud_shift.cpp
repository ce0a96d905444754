// The overlay during a night: the shift display, the ready card, the draft
// board, and the pause and results page. Everything here only reads the root
// and the shift model; the buttons act through the root's press.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "day/market_view.h"
#include "frame/hud.h"
#include "frame/overtime_ui.h"
#include "frame/quorvane.h"
#include "platform/keys.h"
#include "shift/trial.h"

namespace qv {

namespace {

// Takes doubles, so the pattern must use floating conversions such as %.1f; a %d here would be
// undefined behaviour. Whole numbers go through fmt_i.
std::string fmt(const char* pattern, double a, double b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

std::string fmt_i(const char* pattern, int a, int b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// Characters (code points) of a UTF-8 text, at least 1.
int chars(const std::string& s) {
  int n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so "暴走" with its six bytes counts
  // as 2.
  for (unsigned char c : s) n += (c & 0xc0) != 0x80;
  // Callers divide by the result, and an empty title does occur.
  return std::max(1, n);
}

const json& row_at(const json& list, int64_t i) {
  static const json none;
  // Callers pass -1 for "no such row" and get the null entry, which reads as empty fields further
  // on.
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

// An absent entry becomes an empty string, which callers such as ready_card() test to skip
// drawing.
std::string entry(const json& row, size_t i) { return row.is_array() && row.size() > i ? to_str(row[i]) : ""; }

const Color PINK = Color::hex("ffd4d8");

}  // namespace

void Hud::shift_layers() {
  Quorvane& h = *host;
  // hud(), guide(), ready_card() and report() dereference race without a test of their own and
  // rely on this return.
  if (!race) return;
  const Trial& m = *race;
  int64_t goal = jint(m.mission, "goal", -1);
  if (h.recovering > 0 && goal >= 0) {
    // The flight lasts 2 seconds while recovering counts down: with 1 second left u is 0.5, the
    // pod has covered u * u = 0.25 of the way and the sine lifts it by its full 73. It ends above
    // the top edge at y = -129.
    float u = float(1 - h.recovering / 2);
    Vec2 pod = h.pod_origin.lerp({268, -129}, u * u) - Vec2{0, float(73 * std::sin(M_PI * u))};
    glow(pod, 99, Color::hex("ffd255a7"));
    float size = 117 + 30 * u;
    pen(std::string("ship"), pod, {size, size}, float(0.062 * std::sin(7 * clock)));
    pen(portrait(int(goal), "joy"), pod - Vec2{0, 8}, {76, 76});
    for (int j = 0; j < 4; ++j) {
      float a = float(j * M_PI / 2 + 4 * clock);
      gem(pod + Vec2{std::cos(a), std::sin(a)} * 71, 9, GOLD, a, 4);
    }
  }
  // Flashes cover the pod but lie under the shift display, so the readings stay legible.
  if (h.small_flash > 0) box(frame, Color(1, 0.9f, 0.65f, float(0.57 * h.small_flash)), 0);
  if (h.hit_flash > 0) box(frame, Color(1, 0.09f, 0.22f, float(0.36 * h.hit_flash)), 0);
  if (state == Screen::READY || state == Screen::LIVE) {
    hud();
    if (h.daily.active)
      h.daily.rule_bar(*this);
    else
      LootView::draw(*this, h.loot);
  }
  if (state == Screen::READY) ready_card();
  if (state == Screen::PAUSE || state == Screen::END) {
    report();
    // On the daily's end screen report() hands over to the daily's own result page, so the summary
    // of night cards is left out there.
    if (!(h.daily.active && state == Screen::END)) OvertimeUi::card_summary(*this, m.extra.get());
  }
  if (state == Screen::LIVE) {
    OvertimeUi::live(*this, m);
    h.cameo.draw(*this, h);
  }
}

void Hud::hud() {
  Quorvane& h = *host;
  const Trial& m = *race;
  const Color hue = DYE[0];
  // The tiny floor keeps the dial's division finite when the settings give a maximum of 0.
  double rage_max = std::max(1e-9, jnum(jget(*settings, "rage"), "max", 100));

  // Top bar: mode chip, time left, kills and shields.
  box({10, 10, 334, 72}, Color::hex("0b1733e6"), 20, Color::hex("2f4d78"), 2, 3);
  box({20, 22, 58, 48}, hue, 13);
  text(jstr(row_at(jget(m.cfg, "modes"), 0), "code"), 49, 46, 22, INK);
  // Rounded up, so 0.2 seconds left still reads 00:01 and 00:00 appears when time is really out.
  // The cap of 999 shows as 16:39 and keeps the text within its slot.
  int seconds = int(std::clamp(std::ceil(jnum(m.cfg, "span", 0) - m.t), 0.0, 999.0));
  text(fmt_i("%02d:%02d", seconds / 60, seconds % 60), 128, 46, 30, seconds <= 10 ? RED : MILK, 3);
  text("KO", 190, 46, 15, FOG);
  text(std::to_string(m.kos), 204, 46, 26, MILK, 3, -1);
  // Turns red at the same limit of 2 that starts the pulsing rim further down; change both
  // together.
  Color shield = m.hp <= 2 ? RED : AQUA;
  std::vector<Vec2> hex;
  for (int j = 0; j < 6; ++j) {
    // Starting at -90 degrees puts a corner of the hexagon at the top.
    float a = float(j * M_PI / 3 - M_PI / 2);
    hex.push_back(Vec2{276, 46} + Vec2{std::cos(a), std::sin(a)} * 17);
  }
  draw_colored_polygon(hex, shield);
  text("×" + std::to_string(m.hp), 298, 46, 24, shield, 3, -1);

  // Greyed out during the daily, whatever the speed.
  Color fast = h.daily.active ? FOG : h.speed() > 1 ? GOLD : AQUA;
  tab(FAST.grow(-6), h.speed_text(), fast, 22);
  Rect pause = PAUSE.grow(-6);
  box(pause, Color::hex("0b1733e6"), 16, AQUA, 2, 3);
  Vec2 pc = pause.center();
  box({pc.x - 10, pc.y - 13, 7, 26}, AQUA, 3);
  box({pc.x + 3, pc.y - 13, 7, 26}, AQUA, 3);

  // Notice line: the boss bar holds it while the boss lives.
  bool boss_line = m.boss && !m.cleared;
  if (boss_line) {
    text(m.rules.boss, 270, 94, 19, PINK, 3);
    // A boss without a positive maximum shows an empty bar instead of dividing by zero.
    bar({130, 108, 280, 13}, m.boss->max > 0 ? m.boss->hp / m.boss->max : 0, RED);
  } else if (h.notice_time <= 0 && m.chain >= 8 && m.t - m.last_hit < 0.78) {
    text(fmt_i("%d 连击", int(m.chain)), 270, 102, 28, GOLD, 4);
  }
  // Boss bar, notice and combo count share this line in that order of rank. The combo needs
  // notice_time at or below zero and this needs it above, so the two never overprint.
  if (h.notice_time > 0 && !boss_line) text(h.notice, 270, 102, 24, h.notice_color, 4);

  if (m.hp <= 2) {
    Color rim(1, 0.16f, 0.25f, float(0.47 + 0.26 * std::cos(8 * clock)));
    Rect r{5, 4, 530, 953};
    line(r.pos(), {r.right(), r.y}, rim, 5);
    line({r.right(), r.y}, {r.right(), r.bottom()}, rim, 5);
    line({r.right(), r.bottom()}, {r.x, r.bottom()}, rim, 5);
    line({r.x, r.bottom()}, r.pos(), rim, 5);
  }

  // Guide strip.
  bool urgent = m.ink.busy() || m.danger != 0;
  // The advice is the default text. While the boss bar holds the notice line, a running notice
  // takes over this strip instead, except when an ink shot or a quake makes the advice urgent.
  std::string msg = Lang::localize(guide());
  // The strip is measured on the text it shows, so a notice is translated first.
  if (!urgent && h.notice_time > 0 && boss_line) msg = Lang::localize(h.notice);
  // Pink means the player's own lane is targeted; an urgent danger elsewhere is merely blue.
  Color tone = m.ink.busy() && m.ink.threatened(m.lane) ? Color::hex("ff77a0") : urgent ? AQUA : MILK;
  // Integer division picks the size from the length: 20 characters give 20, 24 give 17, and from
  // 26 on it stays at 16. The font may be absent, in which case the box takes its full 450 width.
  float fs = float(std::clamp(416 / chars(msg), 16, 20));
  float w = std::min(450.0f, Heavy() ? Heavy()->string_width(msg, fs) + 38 : 450.0f);
  box({270 - w / 2, 120, w, 36}, Color::hex("081530d9"), 18, urgent ? tone : Color::hex("496889"), 2);
  text(msg, 270, 138, fs, tone, 2);

  // Hammer medallion.
  Vec2 sc = skill_center();
  // The box starts below the row of night-mod badges.
  box({14, sc.y - 62, 94, 150}, Color::hex("0b1733e6"), 20, hue, 2, 3);
  icon(device_icon(int(m.tier), feature), {61, sc.y - 31}, 52, float(0.05 * std::sin(5 * clock)));
  int64_t rounds = m.rounds();
  // Three digits get a smaller size to stay inside the medallion.
  text("×" + std::to_string(rounds), 61, sc.y + 6, rounds >= 100 ? 18 : 23, GOLD, 3);
  // A crafted part supplies the gear name; otherwise the tier's name is used, or nothing if the
  // table is too short. An evolution overrides both on the next line with entry 1 of its path.
  std::string title = !m.part.empty() ? h.gear_name() : size_t(m.tier) < m.rules.tiers.size() ? m.rules.tiers[size_t(m.tier)] : "";
  if (m.evolved) title = entry(jget(jget(jget(*settings, "shifts"), "paths"), m.path_id), 1);
  // Sized for about 94 units: 5 characters are capped at 17, 7 give 13, and 8 or more stay at 12.
  text(title, 61, sc.y + 34, float(std::clamp(94 / chars(title), 12, 17)), m.evolved ? GOLD : MILK, 2);
  float side = float(m.side());
  // A negative side is the left lane. Arrow and label swap places so that the arrow stands on the
  // outer edge it points to.
  arrow({side < 0 ? 38.0f : 84.0f, sc.y + 62}, AQUA, side);
  text(side < 0 ? "左道" : "右道", side < 0 ? 68 : 54, sc.y + 62, 15, AQUA, 2);

  // Burst dial.
  bool charged = m.energy >= rage_max, rage = m.boost > 0;
  // The length of a burst comes from this shift's configuration, unlike the energy maximum, which
  // comes from the settings.
  double duration = std::max(1e-9, jnum(jget(m.cfg, "rage"), "duration", 1));
  // One dial with two meanings: time left while a burst runs, stored energy otherwise. Energy 45
  // of 100 gives 0.45, an arc of 162 degrees clockwise from the top.
  double meter = std::clamp(rage ? m.boost / duration : m.energy / rage_max, 0.0, 1.0);
  Color dial = rage ? Color::hex("ff674f") : charged ? GOLD : hue;
  if (charged) glow(sc, float(69 + 5 * std::sin(6 * clock)), Color::hex("ffa129"));
  disk(sc, 55, INK);
  disk(sc, 51, Color::hex("2a405f"));
  disk(sc, 45, Color::hex(rage ? "962c33" : charged ? "ae4422" : "12243f"));
  if (meter > 0) arc_points(sc, 48, float(-M_PI / 2), float(-M_PI / 2 + meter * 2 * M_PI), 48, dial, 6);
  text(rage ? (h.ali_active ? "来电" : "炸毛") : "暴走", sc.x, sc.y - 10, 22, MILK, 3);
  // Rounded down, so the percentage does not claim 100 before the dial is charged.
  std::string under = rage ? fmt("%.1f 秒", m.boost) : charged ? "点按释放" : fmt_i("%d%%", int(std::floor(meter * 100)));
  text(under, sc.x, sc.y + 18, 14, charged || rage ? GOLD : FOG, 2);

  // The control hint stays fully visible for 2.5 seconds and fades over the last one.
  if (m.t < 3.5 && !h.daily.active) {
    bool touch = input::touch_screen();
    text(touch ? "左右滑动   ·   自动攻击" : "A / D 移动   空格暴走", 270, sc.y, 20,
         MILK.with_alpha(float(std::min(1.0, 3.5 - m.t))), 3);
  }
}

// The first matching case wins, so the order is the priority: quake, ink, the daily's task, the
// cleared field, boss, rescue pod, opening tip, then gate. A new hint belongs where its urgency
// ranks, not at the end.
std::string Hud::guide() const {
  const Quorvane& h = *host;
  const Trial& m = *race;
  double rage_max = jnum(jget(*settings, "rage"), "max", 100);
  bool daily_run = h.daily.active;
  const PropPtr& pod = m.target_pod;
  if (m.danger != 0) return "月震要来了！快去蓝色安全区";
  if (m.ink.busy()) {
    // Ink is in play but not aimed at the current lane, so the advice is to stay put.
    if (!m.ink.threatened(m.lane)) return "躲开了！别踩回红圈";
    return m.energy >= rage_max ? "横移躲开红圈，暴走能清弹！" : "墨弹锁定！横移躲开红圈";
  }
  // The daily ends here with its own task text until a boss appears; from then on it shares the
  // boss advice below.
  if (daily_run && !m.boss) {
    if (pod && !pod->dead) return "金舱来了！换到同道砸开舱锁";
    return entry(jget(jget(m.mission, "daily"), "task"), 3);
  }
  // Must come before the boss test, or a boss pointer still set after the clear would keep sending
  // the player after it.
  if (m.cleared) return m.enemies.empty() ? "清场成功！" : "首领已倒，守住最后一波！";
  if (m.boss) {
    if (!m.boss_hint.empty()) return m.boss_hint;
    return m.boss->p.x < 0 ? "首领在左道，跟上！" : "首领在右道，跟上！";
  }
  if (pod && !pod->dead)
    return std::string(pod->p.x < 0 ? "去左道" : "去右道") + "砸金舱，救" + jstr(m.mission, "person") + "！";
  if (!daily_run && !h.preview && m.t > 1.8 && m.t < 6.0) return "金币和合金自动回收，换道穿蓝门！";
  // Also guards the gate accesses below, which need a live pointer.
  if (!m.gate || m.gate->dead) return "蓝门加锤，红箱强化，金舱救人";
  // Lane advice is given while the gate's p.y is under 0.31; otherwise the general tip for the
  // tier is returned.
  if (m.gate->p.y < 0.31f) {
    if (m.side() == m.on_lane(m.gate->p.x)) return fmt_i("站稳！穿门再加 %d 把", int(m.gate->n));
    return m.gate->p.x < 0 ? "向左穿门！" : "向右穿门！";
  }
  return m.tier < 3 ? "打蓝门叠数量，砸红箱升火力" : "打红箱修复，穿蓝门加锤";
}

void Hud::ready_card() {
  Quorvane& h = *host;
  const Trial& m = *race;
  const Color hue = DYE[0];
  box({28, 372, 484, 176}, Color::hex("0b1733ee"), 26, hue, 3, 6);
  // The daily has no station number. A mission without a level falls back to the host's current
  // one.
  std::string head = h.daily.active ? "日测  " : fmt_i("%02d  ", int(jint(m.mission, "level", h.level)));
  head += h.gear_name();
  if (m.quality == 3) head += "  ★";
  text(head, 270, 430, 32, hue, 4);
  std::string sub;
  if (h.daily.active) {
    sub = entry(jget(jget(m.mission, "daily"), "task"), 3);
  } else if (m.extra && !m.extra->night.empty()) {
    // The night's hint is already in the text language.
    sub = entry(jget(m.extra->night, "hint"), size_t(h.locale_index()));
    OvertimeUi::line_text(*this, sub, {270, 488}, 20, 416, MILK);
    // The night's hint has just been drawn within its own width limit; emptying the string stops
    // the plain text call below from printing it a second time.
    sub.clear();
  } else if (jbool(m.mission, "counter")) {
    sub = "克制" + m.rules.boss + "，登场时自动破甲";
  } else {
    const json& modes = jget(m.cfg, "modes");
    sub = modes.is_array() && !modes.empty() ? jstr(modes[0], "hint") : "";
  }
  if (!sub.empty()) text(sub, 270, 488, 20, MILK, 2);
  // The day's supplies show on every campaign night, special nights included.
  if (!h.daily.active && std::any_of(m.cargo_counts.begin(), m.cargo_counts.end(), [](int64_t n) { return n > 0; }))
    MarketView::night_bag(*this, h.market, m.cargo_counts);
}

void Hud::upgrade_board() {
  Quorvane& h = *host;
  const Trial& m = *race;
  // A night-mod offer has its own board.
  if (m.extra && !m.extra->offers.empty()) return OvertimeUi::tickets(*this, m);
  static const Color CARD[3] = {AQUA, GOLD, VIOLET};
  box(frame, Color::hex("051028d9"), 0);
  sound_button();
  // A path id means the day's work fixed an evolution, and the first card then offers it.
  bool forged = !m.path_id.empty();
  text(forged ? h.gear_name() + "进化" : "空投到了！", 270, 196, 43, GOLD, 5);
  text("选一件改装   ·   战斗已暂停", 270, 254, 20, FOG, 2);
  const json& perks = jget(jget(*settings, "campaign"), "perks");
  const json& paths = jget(jget(*settings, "shifts"), "paths");
  for (int j = 0; j < 3; ++j) {
    std::string name, desc, art;
    // The exclusive card replaces the first draft entry, while cards 1 and 2 still show draft[1]
    // and draft[2]. Path rows keep name, text and icon in entries 1 to 3, perk rows in entries 0
    // to 2.
    if (forged && j == 0) {
      const json& row = jget(paths, m.path_id);
      name = entry(row, 1) + " · 专属";
      desc = entry(row, 2);
      art = entry(row, 3);
    } else {
      // With fewer than three drafted perks the index becomes -1, and the card is drawn with empty
      // texts.
      const json& row = row_at(perks, size_t(j) < m.draft.size() ? m.draft[size_t(j)] : -1);
      name = entry(row, 0);
      desc = entry(row, 1);
      art = entry(row, 2);
    }
    Rect r = option_area(j);
    Color c = CARD[j];
    box(r, Color::hex("0c1a3af0"), 24, c, 3, 5);
    Vec2 at{r.x + 64, r.y + r.h / 2};
    glow(at, 62, c.with_alpha(0.8f));
    icon(art, at, 85, float(0.18 * std::sin(3 * clock + j)));
    text(fmt_i("%d   ", j + 1) + name, 165, r.y + 42, 26, c, 3, -1);
    text(desc, 165, r.y + 90, 18, MILK, 0, -1);
  }
  text(forged ? "专属进化来自你的白班装配" : "白班再做一件配件，就能选专属进化", 270, 790, 18, FOG, 2);
}

void Hud::report() {
  Quorvane& h = *host;
  const Trial& m = *race;
  if (h.daily.active && state == Screen::END) return h.daily.result(*this);
  // A rescue counts on this page only together with a win: with saved set but the night lost, the
  // boss's picture and the loss texts appear.
  bool paused = state == Screen::PAUSE, win = m.result == "win", freed = win && m.saved;
  int64_t goal = jint(m.mission, "goal", -1);
  Color page = paused ? AQUA : win ? GOLD : RED;
  box(frame, Color::hex("020c21cc"), 0);
  sound_button();
  box({38, 112, 464, 664}, Color::hex("0b1a3af4"), 32, page, 3, 8);

  Vec2 top{270, 192};
  glow(top, 96, page.with_alpha(0.7f));
  float rock = float(0.08 * std::sin(2.4 * clock));
  if (freed)
    pen(portrait(int(goal), "joy"), top, {138, 138}, rock);
  else if (paused)
    pen(std::string("fly"), top, {118, 118}, rock);
  else
    pen(int(m.rules.skin), top, {136, 136}, rock);

  // Pause is tested first because its page does not depend on a result. Any result other than win,
  // timeout or lost reads as a broken defence.
  std::string heading = paused ? "休整一下" : win ? "Quorvane守住了！"
                        : m.result == "timeout" ? "首领逃脱" : m.result == "lost" ? "错过救生舱" : "防线失守";
  text(heading, 270, 280, 40, page, 5);
  if (win)
    lit_stars({270, 328}, h.gained, 21);
  else if (paused)
    text(fmt_i("第 %02d 站   ·   ", int(jint(m.mission, "level", h.level))) + jstr(row_at(jget(m.cfg, "modes"), 0), "name"),
         270, 328, 20, MILK, 2);
  else
    text(goal >= 0 ? "先救人，再击退首领" : "拦住怪潮，击退首领", 270, 328, 20, MILK, 2);

  box({66, 354, 408, 80}, Color::hex("10224a"), 16, Color::hex("2c4a72"), 1);
  const char* LABELS[3] = {"击退", "剩余护盾", "最高连击"};
  int64_t values[3] = {m.kos, m.hp, m.longest};
  for (int j = 0; j < 3; ++j) {
    float x = 134.0f + 136 * j;
    text(LABELS[j], x, 375, 15, FOG);
    text(std::to_string(values[j]), x, 408, 28, j == 1 ? GOLD : MILK, 3);
  }

  std::string l1, l2, l3;
  // Pause and preview have no income line, so their two lines get larger type and wider spacing.
  bool large = paused || h.preview;
  std::string loss1 = m.result == "lost"      ? "看到金色救生舱，换到同道持续砸锁"
                      : m.result == "timeout" ? "首领登场时点暴走，跟着它换道"
                                              : "穿过蓝门拿飞锤，换道砸红箱强化";
  // Order matters: a lost preview skips the preview text and gets the same advice as any other
  // defeat, though without the income line.
  if (paused) {
    l1 = jstr(m.mission, "summary");
    const json& stars = jget(jget(*settings, "campaign"), "stars");
    l2 = h.daily.active ? "日测不影响主线，换道躲月震"
                        : fmt_i("守桥成功   ·   护盾至少 %d 格   ·   连击 %d", int(jint(stars, "remaining")),
                                int(jint(stars, "combo")));
  } else if (h.preview && win) {
    l1 = "试战胜利！";
    l2 = "主线进度保持不变";
  } else if (!win) {
    l1 = loss1;
    l2 = h.forecast() + "，试试改装";
  } else {
    const std::string kind = m.extra ? m.extra->kind : "";
    // A rescue outranks the news of a special night. Without a room for the member the line is
    // just the rescue; with one it depends on whether the member already lives there or waits for
    // the repair.
    if (freed) {
      const Town::Step* room = h.town.room(goal);
      std::string who = jstr(m.mission, "person") + "获救";
      if (room)
        l1 = who + " · " + (h.resident(goal) ? "入住" + room->name : "暂住救援船，修好" + room->name + "后入住");
      else
        l1 = who;
    } else if (kind == "truck" && m.extra->paid) {
      l1 = h.words("夜宵送达！合金奖励已入库", "Dinner delivered! Bonus alloy banked", "夜食を届けて合金を獲得！");
    } else if (kind == "rebel") {
      l1 = h.words("黄帽怪偷偷塞给你一张加班单。", "A rebel slipped you a timesheet.", "黄色い帽子の敵が残業届をくれた。");
    } else if (kind == "memo") {
      l1 = h.words("广播里的怪物在喊：我们想下班！", "The radio crackles: We want to go home!", "無線から魔物の声「帰りたい！」");
    } else {
      l1 = jstr(m.mission, "outcome");
    }
    // A medal takes the place of the reward text; the route tip follows in either case.
    l2 = (h.medal.empty() ? h.reward_line : h.medal) + "   ·   " + h.route_tip();
  }
  if (!paused && !h.preview)
    l3 = std::string(win ? "入库" : "带回一半") +
         fmt_i("    金币 +%d   ·   合金 +%d", int(h.town.receipt.first), int(h.town.receipt.second));
  // The lines stay inside the panel in every language.
  auto panel_line = [&](const std::string& s, float y, float fs, Color c) {
    // Measures how the line would come out at the wished size, including the squeeze applied to
    // it, before anything is drawn.
    TextFit fit = fit_text(s, 270, y, fs, 0);
    float drawn = fit.width * fit.squeeze;
    // The limit of 424 leaves 20 units on either side of the 464 wide panel. A line of size 20
    // that measures 530 drops to floor(20 * 424 / 530) = 16. Rounding down keeps the result from
    // passing the limit again, and 12 is the smallest size used.
    if (drawn > 424) fs = std::max(12.0f, std::floor(fit.size * 424 / drawn));
    text(s, 270, y, fs, c, 2);
  };
  if (large) {
    panel_line(l1, 462, 20, MILK);
    panel_line(l2, 494, 20, GOLD);
  } else {
    panel_line(l1, 455, 17, MILK);
    panel_line(l2, 480, 16, FOG);
    panel_line(l3, 505, 17, GOLD);
  }

  // A win in preview leads back to the main route before the castle is considered; the castle
  // label then depends on whether something can be built.
  std::string top_label = paused ? "继续营救" : !win ? "再来一局"
                          : h.preview            ? "返回主线"
                          : h.town.can_build()   ? "回城堡  ·  可以升级"
                                                 : "回月球城堡";
  tab(TOP, top_label, page, 24);
  box(NEXT, Color::hex("16284a"), 18, page.with_alpha(0.8f), 2, 3);
  // After a defeat this button names the workshop and a change of gear; paused or won it offers a
  // restart. The press handling for NEXT has to split the cases the same way.
  text(paused || win ? "重新开始" : "回工坊换装备", NEXT.center().x, NEXT.center().y, 22, MILK, 2);
  text(h.daily.active ? "返回日测" : "返回月球", BACK.center().x, BACK.center().y, 20, FOG, 2);
}

}  // namespace qv
