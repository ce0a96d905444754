// The overlay's pages reached from the map: the runner pick, the rescue archive,
// the recipe book, and the captions of the two story reels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/hud.h"
#include "frame/quorvane.h"
#include "platform/json_util.h"

namespace qv {

namespace {

const Color PANEL = Color::hex("10284aea");
const Color RIM = Color::hex("527797");

// Formats with a single number simply leave b unused, which printf allows. Text beyond 159 bytes
// is cut.
std::string printf_text(const char* format, int a, int b = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

const json& item(const json& list, int64_t i) {
  static const json none;
  // A null result is itself no array, so nested lookups into a short or missing list end in null
  // instead of reading out of range. The pages lean on this and pass configured indices straight
  // in.
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

// Points at string literals, so nothing is owned or freed. Both reels need exactly five of these,
// because captions() clamps the beat to 0..4 and draws five progress tracks.
struct Beat {
  const char *kicker, *headline, *narration;
};

// The opening: the crew lands, a worker is carried off, the heroine gives chase.
constexpr Beat OPENING[5] = {
    {"月港 · 夜班 23:00", "夜班船着陆！", "月球夜班开工，工地的灯一盏盏亮起。"},
    {"月港 · 23:40", "有月怪闯进来了！", "一群月怪冲进工地，把机器撞得叮当响。"},
    {"阿栗", "救命——！", "一只金色救生舱把阿栗卷走，飞向月球背面。"},
    {"火花姐", "抄起大锤，追！", "火花姐扛起飞锤，沿着月面一路追去。"},
    {"第一站 · 月港夜班", "守住双车道，打开金舱！", "点左右移动，飞锤自己出手；能量满了按下爆发。"},
};

// The ending: the reunion, the noisy machine fixed, the ship home.
constexpr Beat ENDING[5] = {
    {"月球背面", "大家都在！", "四位同伴在月背重逢，金舱一个个打开了。"},
    {"吵闹的机器", "就是它在捣乱！", "月怪们被一台轰隆作响的旧机器吵得睡不着。"},
    {"火花姐", "拧紧最后一颗螺丝！", "修好机器之后，月球终于安静下来。"},
    {"返航", "回家啦！", "夜班船载着全员和新朋友，飞回月光城堡。"},
    {"月光城堡", "下班！", "城堡的灯为每个人亮着。明晚，继续加班？"},
};

}  // namespace

void Hud::runners() {
  const Quorvane& h = *host;
  back_button("月球");
  sound_button();
  text("今晚谁值班", 270, 104, 32, GOLD, 3);
  text("单人出战    ·    点选一位值班员", 270, 146, 18, FOG);
  bool ali = h.ali_selected();
  for (int i = 0; i < 2; ++i) {
    Rect r = i == 0 ? FIRE_CHOICE : ALI_CHOICE;
    Color col = i == 0 ? GOLD : AQUA;
    // True for exactly one card: with Ali selected, i = 1 gives true == true and i = 0 gives false
    // == true.
    bool duty = (i == 1) == ali;
    box(r, Color::hex("0c2150f0"), 24, duty ? col : Color::hex("476c91"), duty ? 4.0f : 2.0f, 4);
    Vec2 face{r.x + 110, float(r.y + 130 + 7 * std::sin(3 * clock + i))};
    glow(face, 100, col.with_alpha(0.5f));
    pen(std::string(i == 0 ? "spark_face" : "crew_gold_joy"), face, {170, 170}, float(0.05 * std::sin(3 * clock)));
    text(i == 0 ? "火花姐" : "阿栗", 229, r.y + 52, 30, col, 3, -1);
    text(i == 0 ? "持续猛攻" : "闪电快修", 229, r.y + 96, 21, MILK, 0, -1);
    text(i == 0 ? "暴走时间长，适合追击首领" : "蓄能更快，短时爆发", 229, r.y + 136, 17, FOG, 0, -1);
    text(i == 0 ? "连砸大锤，扫清近身怪潮" : "启动时电击两道近身小怪", 229, r.y + 166, 17, FOG, 0, -1);
    // Placed from the card's lower right corner, so it follows the choice rectangle: the first
    // card ends at (515, 457), which puts the chip at (345, 391).
    Rect chip{r.right() - 170, r.bottom() - 66, 150, 46};
    box(chip, duty ? col : Color::hex("234368"), 18, duty ? col : RIM, 2);
    text(duty ? "正在值班" : "换我上场", chip.center().x, chip.center().y, 19, duty ? INK : MILK);
  }
  text("出战可随时换，支援与工坊进度保留", 270, 826, 18, MILK);
  text("月背日测统一由火花姐出战", 270, 858, 15, FOG);
}

void Hud::archive() {
  const Quorvane& h = *host;
  const json& book = jget(*settings, "campaign");
  const json& story = jget(book, "story");
  const json& episodes = jget(book, "episodes");
  const json& crew = jget(book, "crew");
  back_button();
  sound_button();
  text("营救档案", 270, 88, 28, GOLD, 3);
  text(printf_text("月面  %d / 60      ·      归队  %d / 4", h.total_won, int(h.members.size())), 270, 121, 16, FOG);
  for (int i = 0; story.is_array() && i < int(story.size()); ++i) {
    Rect r = chapter_area(i);
    // Row i ends at 200 + 68 * i, so row 7 ends at 676, just above the strip drawn from 680.
    if (r.bottom() > Daily::BOOK.y + 60) break;  // rows past the strip would hide under it
    // Two indices run side by side: num is the station, used for records and the recommendation,
    // while i is the chapter, used for the episode row and the position.
    int num = int(to_int(story[size_t(i)], 1, 1, 60));
    const json& ep = item(episodes, i);
    bool done = h.record_level(num) > 0;
    bool next = num == h.next_main;
    Color chapter = Color::hex(to_str(item(ep, 8), "bad7f6"));
    // Text is coloured for finished and recommended chapters, but the border takes the colour for
    // the recommended one alone.
    Color c = done || next ? chapter : FOG;
    box(r, Color::hex("0b1d44e8"), 16, next ? c : Color::hex("305071"), 2);
    // A chapter without a crew member to rescue has -1 here and shows a skin from entry 2 instead
    // of a portrait.
    int64_t who = to_int(item(ep, 3), -1);
    Vec2 icon_at{r.x + 34, r.center().y};
    if (who >= 0)
      pen(portrait(int(who), done ? "joy" : "look"), icon_at, {48, 48});
    else
      pen(int(to_int(item(ep, 2), 0, 0, 8)), icon_at, {50, 50});
    std::string title = to_str(item(ep, 0));
    if (done && who >= 0) {
      text(printf_text("%02d  ", num) + title, 96, r.y + 19, 18, c, 0, -1);
      // Rescued and moved in are separate facts. A finished chapter whose member is not yet in the
      // members list gets the waiting line instead of the crew row's own text.
      bool home = false;
      for (const json& m : h.members) home = home || to_int(m) == who;
      std::string line = home ? to_str(item(item(crew, who), 2)) : "已获救 · 在救援船等房间";
      text(line, 96, r.y + 43, 15, MILK, 0, -1);
    } else {
      text(printf_text("%02d  ", num) + title, 96, r.center().y, 19, c, 0, -1);
    }
    // This slot holds stars once the station is won, otherwise one word. The recommendation is
    // tested before station 60, so a recommended station 60 reads as ready to go, not as a trial.
    Vec2 right{r.right() - 62, r.center().y};
    if (done)
      lit_stars(right, h.record_level(num), 9);
    else
      text(next ? "出发" : num == 60 ? "试战" : "待解锁", right.x, right.y, 18, c);
  }
  // The stamp strip: the star chests, then the daily's ribbons.
  std::vector<json> rows;
  // Chests must stay in front of the ribbons: further down, an index below the number of chests is
  // what tells the two row layouts apart.
  for (const json& r : jget(book, "chests")) rows.push_back(r);
  for (const json& r : jget(h.daily_rules, "ribbons")) rows.push_back(r);
  int count = 0;
  for (const json& r : rows)
    if (to_num(item(r, 0), 1e18) <= h.stars) ++count;
  Rect strip{24, 680, 492, 115};
  box(strip, Color::hex("0a1a3ee8"), 18, RIM, 2);
  text(printf_text("月球集章册   ·   %d / %d   ·   点开查看", count, int(rows.size())), 270, 698, 16, GOLD);
  int n = int(rows.size());
  // Opens the three-card window at the last reached row, provided thresholds rise along the list:
  // 5 reached of 8 gives k = 4 and shows rows 4 to 6, while 8 of 8 gives k = 5. The n >= 3 test
  // also keeps the clamp's upper bound from going negative.
  int k = n >= 3 ? std::clamp(count - 1, 0, n - 3) : 0;
  for (int j = 0; j < 3 && k + j < n; ++j) {
    const json& row = rows[size_t(k + j)];
    Rect t{32 + 160.0f * j, 712, 154, 76};
    // Decided from the row's own threshold, not from its place in the window. A row without a
    // number gets 1e18 and stays unreached.
    bool reached = to_num(item(row, 0), 1e18) <= h.stars;
    box(t, Color::hex("10284af0"), 14, reached ? GOLD : Color::hex("457196"), 2);
    int need = int(to_int(item(row, 0), 0, 0, 1 << 20));
    text(reached ? "已点亮" : printf_text("%d / %d 星", h.stars, need), t.center().x, t.y + 15, 15, GOLD);
    text(to_str(item(row, 1)), t.center().x, t.y + 38, 16, MILK);
    // Chest rows carry a line of text in entry 2, ribbon rows an icon key in entry 3.
    if (k + j < int(jget(book, "chests").size()))
      text(to_str(item(row, 2)), t.center().x, t.y + 60, 14, FOG);
    else
      icon(Style::key_of(item(row, 3)), {t.center().x, t.y + 60}, 24, float(0.08 * std::sin(3 * clock + j)));
  }
  tab(GO, h.completed ? "重温结局" : printf_text("前往推荐站    %02d", h.next_main), GOLD, 25);
  text("重温登月序章", REPLAY.center().x, REPLAY.center().y, 18, AQUA);
}

void Hud::recipes() {
  const Quorvane& h = *host;
  const json& paths = jget(jget(*settings, "shifts"), "paths");
  const json& day = jget(*settings, "day");
  back_button();
  sound_button();
  text("合成图鉴", 270, 88, 28, GOLD, 3);
  text("先做核心，再选配件。顺序不同，飞锤也不同！", 270, 121, 16, FOG);
  int row = 0;
  // The object's keys are path ids. The same id asks the host for a match and forms the save flags
  // "master_" and "win_", so renaming a key in the settings orphans saved progress.
  if (paths.is_object())
    for (auto it = paths.begin(); it != paths.end(); ++it, ++row) {
      const std::string& key = it.key();
      const json& p = it.value();
      // Boxes are 88 tall on a pitch of 100. Row 5 covers 637 to 725; a row 6 would reach 825 and
      // run into the footer at 790 and the go tab at 810.
      float cy = 181.0f + 100 * row;
      bool fits = h.resonates(key);
      Color col = Color::hex(to_str(item(p, 4), "ffdb61"));
      Rect r{22, cy - 44, 496, 88};
      box(r, fits ? Color::hex("123858f6") : Color::hex("091b38f6"), 18, fits ? col : Color::hex("355477"), 2);
      float x = 52;
      for (int piece = 0; piece < 2; ++piece) {
        // Entries 5 and 6 are indices into the day's part list, drawn left to right with arrows
        // leading to the finished tool. A missing entry falls back to part 0.
        const json& part = item(day, to_int(item(p, 5 + piece), 0));
        icon(Style::key_of(jget(jget(part, "craft"), "tool")), {x, cy - 10}, 38);
        text(jstr(part, "name"), x, cy + 24, 13, FOG);
        arrow({x + 32, cy - 10}, col, 1);
        x += 64;
      }
      icon(Style::key_of(item(p, 3)), {x + 4, cy - 6}, 46);
      text(to_str(item(p, 0)), 214, cy - 14, 21, col, 0, -1);
      text("进化 · " + to_str(item(p, 1)), 214, cy + 16, 16, MILK, 0, -1);
      // Mastery outranks a plain win in the label below; either one turns it gold.
      bool master = jbool(*save_data, "master_" + key), won = jbool(*save_data, "win_" + key);
      text(master ? "已精通" : won ? "已通关" : "待尝试", 466, cy + 12, 18, won || master ? GOLD : FOG);
      if (fits) {
        Rect chip{438, cy - 34, 56, 26};
        box(chip, col, 10);
        text("克制", chip.center().x, chip.center().y, 15, INK);
      }
    }
  text("专属进化后守住Quorvane，即可点亮精通", 270, 790, 16, FOG);
  tab(GO, printf_text("去工坊试试   ·   第 %02d 站", h.locked() ? h.next_main : h.level), GOLD, 24);
  text(h.forecast(), 270, 912, 16, AQUA);
}

void Hud::captions() {
  const Quorvane& h = *host;
  sound_button();
  // The floor of 0.1 keeps the division below finite if the settings hold zero or a negative time.
  double brief = std::max(0.1, to_num(jget(jget(*settings, "campaign"), "brief_time"), 4.2));
  int i = std::clamp(h.beat, 0, 4);
  // Share of the current beat already played: at 4.2 seconds a beat, clock 10.5 gives 2.5, so beat
  // 2 is half done. The clamp covers moments when beat and clock disagree.
  double frac = std::clamp(h.story_clock / brief - i, 0.0, 1.0);
  for (int k = 0; k < 5; ++k) {
    Rect track{40 + 74.0f * k, 84, 64, 6};
    box(track, Color::hex("0a1633c0"), 3);
    double fill = k < i ? 1 : k == i ? frac : 0;
    if (fill > 0) box({track.x, track.y, float(track.w * fill), track.h}, GOLD, 3);
  }
  // Any state but the finale reads the opening, so both reels share this layout.
  const Beat& b = (h.state == Screen::FINALE ? ENDING : OPENING)[i];
  // The card rises 22 units into place during the first 14% of a beat, about 0.6 seconds at the
  // default length.
  float n = float(22 * (1 - smoothstep(0, 0.14, frac)));
  Rect r{22, 700 + n, 496, 190};
  box(r, Color::hex("081634e8"), 22, GOLD.with_alpha(0.7f), 2, 4);
  text(b.kicker, 270, r.y + 36, 21, AQUA);
  text(b.headline, 270, r.y + 86, 32, GOLD, 3);
  text(b.narration, 270, r.y + 144, 20, MILK);
  // A pale flash marks each cut: alpha starts at 0.17 and reaches zero at 6.7% of the beat. It
  // covers the whole frame, and the card too, as it is painted last.
  if (frac < 0.067) {
    Rect f = frame;
    float a = float(0.17 * (1 - frac / 0.067));
    draw_colored_polygon({f.pos(), Vec2{f.right(), f.y}, Vec2{f.right(), f.bottom()}, Vec2{f.x, f.bottom()}},
                         Color(1, 0.97f, 0.81f, a));
  }
}

}  // namespace qv
