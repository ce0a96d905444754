/*
 * Checks the overlay by setting fields on the root, redrawing, and searching the draw list for
 * texts, boxes, lines and circles. The HudRects tests need no root and pin the button rectangles
 * and their overlaps. The others share a fixture whose helpers redraw before they read, so a
 * change to the root shows up in the next lookup. Expected texts are written in Chinese, the
 * language the fixture returns to after each test. The page translation tests collect the same
 * pages once per language and compare Japanese with Chinese by page index.
 */
#include "frame/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "frame/overtime_ui.h"
#include "frame/quorvane.h"
#include "shift/trial.h"
#include "root_fixture.h"
#include "platform/files.h"

namespace qv {
namespace {

using UI = Hud;

// The sample mixes fixed rectangles with ones computed from an index. Because the right and bottom
// edges are exclusive, two neighbours that share an edge cannot both claim a press on it.
TEST(HudRects, ContainmentIsHalfOpen) {
  for (Rect r : {UI::SOUND, UI::GO, UI::RUNNER, UI::chapter_area(3), UI::option_area(2), UI::volume_button(2, 1)}) {
    EXPECT_TRUE(r.has_point(r.pos()));
    EXPECT_FALSE(r.has_point({r.right(), r.y}));
    EXPECT_FALSE(r.has_point({r.x, r.bottom()}));
    EXPECT_TRUE(r.has_point({r.right() - 0.01f, r.bottom() - 0.01f}));
  }
  EXPECT_EQ(UI::chapter_area(2), (Rect{27, 275, 486, 61}));
  EXPECT_EQ(UI::option_area(1), (Rect{41, 458, 458, 130}));
  EXPECT_EQ(UI::volume_button(1, 1), (Rect{428, 343, 64, 64}));
}

TEST(HudRects, TheOverlapsThePressOrderRelieson) {
  // The runner button covers the left end of GO, so GO must be tested after it.
  for (Vec2 p : {Vec2{UI::GO.x, UI::RUNNER.y}, Vec2{UI::RUNNER.right() - 0.01f, UI::RUNNER.bottom() - 0.01f}})
    EXPECT_TRUE(UI::GO.has_point(p) && UI::RUNNER.has_point(p));
  // The stamp strip reaches over the archive's lower chapter rows.
  EXPECT_TRUE(Daily::BOOK.has_point(UI::chapter_area(7).center()));
  EXPECT_FALSE(Daily::BOOK.has_point(UI::chapter_area(6).center()));
  // SOUND shares pixels with PAUSE and FAST, which win on the night.
  EXPECT_TRUE(UI::SOUND.has_point({430, 40}) && UI::FAST.has_point({430, 40}));
  EXPECT_TRUE(UI::SOUND.has_point({460, 40}) && UI::PAUSE.has_point({460, 40}));
}

class HudTest : public test::RootFixture {
 protected:
  void TearDown() override {
    // The language is global rather than part of the root, so a test that ends in English or
    // Japanese would hand it on to the next one, whose lookups expect Chinese.
    Lang::set_lang("zh");
    RootFixture::TearDown();
  }

  // The texts the overlay drew in its last frame.
  std::vector<std::string> texts() {
    root->hud->redraw();
    std::vector<std::string> out;
    // Only Text commands are collected, so a string drawn as TextOutline is not found here or by
    // drew().
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Text) out.push_back(c.text);
    return out;
  }
  bool drew(const std::string& s) {
    auto t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // Gives the command itself for checks on its colour, or null when the text was not drawn. Read
  // it before the next redraw, which drew() and texts() also trigger, since it points into the
  // hud's list.
  const DrawCmd* text_cmd(const std::string& s) {
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Text && c.text == s) return &c;
    return nullptr;
  }

};

// Tests the first two bytes of each three-byte window; continuation bytes end at 0xBF, so they
// cannot pass for a lead byte. 夜 is E5 A4 9C and counts, while の (E3 81 AE) and ！ (EF BC 81) do
// not. Writing the bound as i + 2 < size also covers an empty string, where size - 2 would wrap.
bool has_han(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char a = s[i], b = s[i + 1];
    // U+4E00..U+9FFF is E4 B8 80 .. E9 BF BF in UTF-8.
    if (a >= 0xE4 && a <= 0xE9 && (a != 0xE4 || b >= 0xB8)) return true;
  }
  return false;
}

TEST_F(HudTest, TheTitlesStartTabFollowsTheCampaign) {
  ASSERT_EQ(root->state, Screen::TITLE);
  EXPECT_TRUE(drew("出发去月球"));
  (*root->save_data)["seen"] = true;
  EXPECT_TRUE(drew("继续营救   ·   第 01 站"));
  root->completed = true;
  EXPECT_TRUE(drew("返回月球"));
  EXPECT_TRUE(drew("全员归队   ·   继续巡逻月球"));
}

TEST_F(HudTest, TheSoundButtonShowsTheMuteOnEveryPage) {
  for (Screen s : {Screen::TITLE, Screen::MAP, Screen::DISTRESS}) {
    root->state = s;
    root->muted = true;
    EXPECT_TRUE(drew("静音")) << s;
    // Four flat bars, 4 units tall.
    int flat = 0;
    // drew() has just redrawn the muted button, so the list is current. The height test is exact:
    // a bar counts only if its ends differ by 4 and its first point lies inside SOUND.
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Line && UI::SOUND.has_point(c.points[0]) && std::fabs(c.points[1].y - c.points[0].y) == 4)
        ++flat;
    EXPECT_EQ(flat, 4) << s;
    root->muted = false;
    EXPECT_TRUE(drew("声音")) << s;
  }
}

TEST_F(HudTest, TheMapCardAndGoTabForLockedAndPreviewStations) {
  root->home();
  EXPECT_TRUE(drew("进入白班工坊"));
  EXPECT_TRUE(drew("难度  普通"));
  root->select_level(7);
  ASSERT_TRUE(root->locked());
  EXPECT_TRUE(drew("定位推荐站点"));
  EXPECT_TRUE(drew("先去第 01 站收集新信号。"));
  root->select_level(60);
  ASSERT_TRUE(root->preview);
  EXPECT_TRUE(drew("挑战月蚀绝境"));
  EXPECT_TRUE(drew("试战不入库，不消耗，保留主线进度。"));

  root->difficulty = 1;
  const DrawCmd* rank = text_cmd("难度  困难");
  ASSERT_TRUE(rank);
  EXPECT_EQ(rank->color, Style::RED);
}

TEST_F(HudTest, StationFivesInspectionCardWinsOverItsSpecialNight) {
  // Without a special night at station 5 the inspection card would have nothing to win over, and
  // the test would prove nothing.
  ASSERT_FALSE(Overtime::at(5).empty());
  root->home();
  root->select_level(5);
  ASSERT_TRUE(root->locked());
  EXPECT_TRUE(drew("05   老板突击视察"));
  EXPECT_TRUE(drew("先去第 01 站收集新信号。"));
  for (int n = 1; n <= 4; ++n) (*root->save_data)["stars_" + std::to_string(n)] = 3;
  root->reload_map();
  root->select_level(5);
  ASSERT_FALSE(root->locked());
  EXPECT_TRUE(drew("05   老板突击视察"));
  EXPECT_TRUE(drew("右边来了张金色特单，先瞧瞧！"));
}

// The options and castle pages show the way back by touch.
TEST_F(HudTest, StandInPagesShowABackButton) {
  for (auto [s, title] : {std::pair{Screen::OPTIONS, "首页"}, std::pair{Screen::CASTLE, "月球"}}) {
    root->state = s;
    EXPECT_TRUE(drew(title)) << s;
    bool button = false;
    for (const DrawCmd& c : root->hud->draw_list())
      button = button || (c.kind == DrawKind::Box && c.rect.x == UI::RETURN.x && c.rect.w == UI::RETURN.w);
    EXPECT_TRUE(button) << s;
  }
}

// During a boss fight the guide strip shows the latest notice: it is sized for the text
// as drawn (translated), not for the Chinese it was written in.
TEST_F(HudTest, TheBossFightStripFitsTheTranslatedNotice) {
  (*root->save_data)["station1_intro"] = true;
  root->select_level(1);
  root->start(0);
  root->state = Screen::LIVE;
  auto boss = std::make_shared<Walker>();
  boss->big = true;
  boss->hp = boss->max = 10;
  boss->p = {0, 0.9f};
  root->race->boss = boss;
  Lang::set_lang("en");
  root->notify("首领已倒，守住最后一波！", Style::GOLD, 2);
  root->hud->redraw();
  const DrawCmd *strip = nullptr, *line = nullptr;
  for (const DrawCmd& c : root->hud->draw_list()) {
    if (c.kind == DrawKind::Box && c.rect.y == 120 && c.rect.h == 36) strip = &c;
    if ((c.kind == DrawKind::Text || c.kind == DrawKind::TextOutline) && c.text == Lang::localize(root->notice)) line = &c;
  }
  ASSERT_TRUE(strip && line);
  // The text needs its string width times xf.a, plus 38, with 450 as the upper limit and half a
  // unit of tolerance. A product of 300 needs 338, so the strip must be at least 337.5 wide; from
  // 412 on, the limit of 450 applies.
  float need = Style::Heavy()->string_width(line->text, line->font_size) * line->xf.a + 38;
  EXPECT_GE(strip->rect.w + 0.5f, std::min(450.0f, need)) << line->text;
}

TEST_F(HudTest, TheGoTabNarrowsBesideTheRunner) {
  // Finds the tab by GO's top and height; the width floor of 340 keeps narrower boxes in the same
  // row out. It gives -1 when nothing matches, which equals neither expected position.
  auto go_tab_left = [&] {
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Box && c.rect.y == UI::GO.y && c.rect.h == UI::GO.h && c.rect.w >= 340)
        return c.rect.x;
    return -1.0f;
  };
  root->home();
  EXPECT_EQ(go_tab_left(), UI::GO.x);
  // The unlock rule, a star on station 1 and the town's first requirement together bring the
  // runner. They are set before reload_map, and the assert confirms that they took effect.
  root->daily_rules["ali"] = {{"unlock", 1}};
  (*root->save_data)["stars_1"] = 1;
  root->town.lv = root->town.require.at(0);
  root->reload_map();
  ASSERT_TRUE(root->ali_available());
  EXPECT_EQ(go_tab_left(), 177);
  EXPECT_TRUE(drew("火花姐"));
  (*root->save_data)["ali"] = true;
  EXPECT_TRUE(drew("阿栗"));
}

TEST_F(HudTest, EveryPageTextIsTranslated) {
  // What the title and every station's map page draw, per language.
  auto pages = [&] {
    // Each run gives 62 pages in a fixed order: the title unseen and seen at 0 and 1, then station
    // n at n + 1. The Japanese check depends on that, since it matches pages of two languages by
    // index.
    std::vector<std::set<std::string>> out;
    root->state = Screen::TITLE;
    for (bool seen : {false, true}) {
      (*root->save_data)["seen"] = seen;
      auto t = texts();
      out.emplace_back(t.begin(), t.end());
    }
    root->home();
    for (int n = 1; n <= 60; ++n) {
      root->select_level(n);
      auto t = texts();
      out.emplace_back(t.begin(), t.end());
    }
    return out;
  };
  auto chinese = pages();
  Lang::set_lang("en");
  for (const auto& page : pages())
    for (const std::string& t : page) EXPECT_FALSE(has_han(t)) << t;
  // Japanese keeps kanji: look for a Chinese text drawn unchanged on the same page instead.
  Lang::set_lang("ja");
  auto japanese = pages();
  for (size_t i = 0; i < chinese.size(); ++i)
    for (const std::string& t : chinese[i])
      if (has_han(t) && t != "夜") {
        EXPECT_FALSE(japanese[i].count(t)) << "page " << i << ": " << t;
      }
}


// Every hint a boss fight shows, as each station's boss goes through its windows.
TEST_F(HudTest, EveryBossHintIsTranslated) {
  std::set<std::string> hints;
  for (int n = 1; n <= 60; ++n) {
    root->select_level(n);
    root->start(0);
    ASSERT_TRUE(root->race) << n;
    Trial& m = *root->race;
    m.hp = 1000000;
    m.hammers = 12;
    while (m.result.empty() && m.t < 600) {
      if (m.boss) m.aim = m.boss->p.x < 0 ? -0.5 : 0.5;
      if (m.energy >= m.rage_max()) m.burst();
      m.tick(Trial::STEP);
      m.events.clear();
      if (!m.boss_hint.empty()) hints.insert(m.boss_hint);
    }
  }
  // Guards the loop below, which would pass without checking anything if no hint had been
  // collected.
  EXPECT_GE(hints.size(), 10u);
  for (const std::string& h : hints) {
    Lang::set_lang("en");
    EXPECT_FALSE(has_han(Lang::localize(h))) << h;
    Lang::set_lang("ja");
    EXPECT_NE(Lang::localize(h), h) << h;
  }
}

// The texts of every night page: the ready card, the shift display, both draft boards, the
// pause page and the results after a win and after each kind of loss.
std::vector<std::set<std::string>> night_pages(Quorvane& h, const std::function<std::vector<std::string>()>& texts) {
  // The order is fixed because the caller compares two languages by index: 0 is the ready card, 1
  // to 4 the shift display, 5 and 6 the core picks, 7 to 9 the mod picks, 10 the pause, and 11 to
  // 14 the results.
  std::vector<std::set<std::string>> out;
  auto page = [&] {
    auto t = texts();
    out.emplace_back(t.begin(), t.end());
  };
  (*h.save_data)["station1_intro"] = true;
  h.select_level(1);
  h.start(0);
  page();  // ready
  Trial& m = *h.race;
  h.state = Screen::LIVE;
  m.t = 2.5;
  page();
  m.t = 30;
  page();
  m.hp = 1;
  m.boost = 1;
  page();
  m.hp = 5;
  m.boost = 0;
  m.energy = m.rage_max();
  page();
  h.state = Screen::DRAFT;
  h.module_time = 1;
  m.draft = {0, 1, 2};
  page();
  m.draft = {3, 4, 5};
  page();
  m.extra->offers = {"jumbo", "split", "vortex"};
  m.extra->next = 1;
  page();
  m.extra->chosen = {"jumbo"};
  m.extra->offers = {"split", "pay", "rush"};
  page();
  m.extra->offers = {"pay", "rush", "finish"};
  page();
  m.extra->offers.clear();
  h.state = Screen::LIVE;
  h.freeze();
  page();  // pause
  h.freeze();
  for (const char* result : {"win", "breach", "lost", "timeout"}) {
    // finish() ends a night, so each result gets a new one. From here the race is reached through
    // h.race, because m was bound to the first night.
    h.start(0);
    h.state = Screen::LIVE;
    h.race->result = result;
    h.race->saved = std::string(result) == "win";
    h.finish();
    page();
  }
  return out;
}

TEST_F(HudTest, EveryNightPageTextIsTranslated) {
  std::function<std::vector<std::string>()> drawn = [&] { return texts(); };
  auto chinese = night_pages(*root, drawn);
  Lang::set_lang("en");
  for (const auto& page : night_pages(*root, drawn))
    for (const std::string& t : page) EXPECT_FALSE(has_han(t)) << t;
  Lang::set_lang("ja");
  auto japanese = night_pages(*root, drawn);
  ASSERT_EQ(japanese.size(), chinese.size());
  for (size_t i = 0; i < chinese.size(); ++i)
    for (const std::string& t : chinese[i])
      if (has_han(t)) {
        EXPECT_FALSE(japanese[i].count(t)) << "page " << i << ": " << t;
      }
}


TEST_F(HudTest, TheResultsPageNamesEachWayANightEnds) {
  struct Case {
    const char* result;
    bool saved, daily_pause;
    const char* heading;
    const char* line;  // the first line under the score box
    const char* top;
    const char* next;
    const char* back;
  } cases[] = {
      {"win", true, false, "Quorvane守住了！", nullptr, nullptr, "重新开始", "返回月球"},
      {"breach", false, false, "防线失守", "穿过蓝门拿飞锤，换道砸红箱强化", "再来一局", "回工坊换装备", "返回月球"},
      {"lost", false, false, "错过救生舱", "看到金色救生舱，换到同道持续砸锁", "再来一局", "回工坊换装备", "返回月球"},
      {"timeout", false, false, "首领逃脱", "首领登场时点暴走，跟着它换道", "再来一局", "回工坊换装备", "返回月球"},
      {"", false, true, "休整一下", "日测不影响主线，换道躲月震", "继续营救", "重新开始", "返回日测"},
  };
  (*root->save_data)["station1_intro"] = true;
  root->select_level(2);
  for (const char* lang : {"zh", "en"}) {
    Lang::set_lang(lang);
    for (const Case& c : cases) {
      // The daily pause case leaves this flag set and runs last, so without the reset the English
      // round would start as a daily.
      root->daily.active = false;
      root->start(0);
      root->state = Screen::LIVE;
      if (c.daily_pause) {
        root->daily.active = true;
        root->freeze();
      } else {
        root->race->result = c.result;
        root->race->saved = c.saved;
        root->finish();
      }
      auto t = texts();
      auto has = [&](const std::string& zh) {
        return std::find(t.begin(), t.end(), Lang::localize(zh)) != t.end();
      };
      std::string at = std::string(lang) + " " + (c.daily_pause ? "daily pause" : c.result);
      EXPECT_TRUE(has(c.heading)) << at;
      if (c.line) {
        EXPECT_TRUE(has(c.line)) << at;
      }
      if (c.top) {
        EXPECT_TRUE(has(c.top)) << at;
      } else {  // after a win: home to the castle, with or without a step to build
        EXPECT_TRUE(has("回月球城堡") || has("回城堡  ·  可以升级")) << at;
      }
      EXPECT_TRUE(has(c.next)) << at;
      EXPECT_TRUE(has(c.back)) << at;
      // has() alone would accept an untranslated text, since that would be localized to itself and
      // drawn that way. Looking for Chinese characters catches it.
      if (std::string(lang) == "en")
        for (const char* s : {c.heading, c.line, c.next, c.back})
          if (s) {
            EXPECT_FALSE(has_han(Lang::localize(s))) << s;
          }
      // The third line banks everything after a win, half after a loss.
      if (!c.daily_pause && std::string(lang) == "zh") {
        const std::string banked = std::string(c.result) == "win" ? "入库    金币 +" : "带回一半    金币 +";
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](const std::string& s) { return s.rfind(banked, 0) == 0; })) << at;
      }
    }
  }
  root->daily.active = false;
}

TEST_F(HudTest, TheNightModBoardSummaryAndBadges) {
  root->select_level(2);
  root->start(0);
  Quorvane& h = *root;
  Trial& m = *h.race;
  ASSERT_TRUE(m.extra);
  Overtime& ex = *m.extra;
  double force = jnum(jget(Overtime::config(), "duo"), "force", 1);
  // The expected line is built from the configured force, so changing that value does not break
  // the test. A force of 1.25 gives 25. Rounding matters: (1.15 - 1) * 100 comes out just under 15
  // in floating point and would be cut to 14.
  std::string duo_line = "联动额外增加 " + std::to_string(int(std::lround((force - 1) * 100))) + "% 伤害";

  h.state = Screen::DRAFT;
  h.module_time = 1;
  ex.offers = {"jumbo", "split", "vortex"};
  EXPECT_TRUE(drew("本夜有效   ·   不消耗材料"));
  EXPECT_FALSE(drew("空投到了！"));  // the mod board replaces the core pick board

  ex.chosen = {"vortex"};
  ex.offers = {"jumbo", "pay", "finish"};  // none pairs with the vortex
  EXPECT_TRUE(drew("已装 旋涡"));
  EXPECT_TRUE(drew("新效果会一起保留"));
  EXPECT_FALSE(drew("联动"));
  ex.offers = {"rush", "pay", "finish"};  // the rush pairs with it
  EXPECT_TRUE(drew(duo_line));
  EXPECT_TRUE(drew("联动"));

  // The chosen cards on the results page: a row of discs centred on x 270, then the titles.
  auto summary_discs = [&] {
    // The discs are recognised by radius 24 and height 837 and returned in drawing order, so the
    // comparison below also checks that they run from left to right, 50 apart: 270 - 50, 270, 270
    // + 50.
    root->hud->redraw();
    std::vector<float> xs;
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Circle && c.radius == 24 && c.points[0].y == 837) xs.push_back(c.points[0].x);
    return xs;
  };
  ex.offers.clear();
  ex.chosen = {"jumbo", "pay", "finish"};
  h.state = Screen::LIVE;
  m.result = "breach";
  h.finish();
  EXPECT_EQ(summary_discs(), (std::vector<float>{220, 270, 320}));
  EXPECT_TRUE(drew("巨锤  +  加薪  +  冲刺收工"));
  ex.combo = {"加班奖金", "Overtime Pay", "残業手当"};
  const DrawCmd* combo = text_cmd("加班奖金");
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->color, OvertimeUi::GOLD);

  // The live badges give way to a quake warning and to an ink volley, and come back after.
  auto badges = [&] {
    root->hud->redraw();
    int n = 0;
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Circle && c.radius == 22 && c.points[0].y == h.skill_center().y - 88) ++n;
    return n;
  };
  // start(0) begins another night, so the badge checks go through h.race instead of m and ex,
  // which were bound to the previous one.
  h.start(0);
  h.state = Screen::LIVE;
  h.race->extra->chosen = {"rush", "temper"};
  EXPECT_EQ(badges(), 2);
  // Each interruption is cleared before the next is set, so a count of 0 has one cause, and the
  // last check shows that both badges return.
  h.race->danger = 1;
  EXPECT_EQ(badges(), 0);
  h.race->danger = 0;
  h.race->ink.targets = {0.5};
  EXPECT_EQ(badges(), 0);
  h.race->ink.targets.clear();
  EXPECT_EQ(badges(), 2);
}

}  // namespace
}  // namespace qv
