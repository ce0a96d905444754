#include "frame/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "frame/quorvane.h"
#include "platform/files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using UI = Hud;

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

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::set_data_root(QV_DATA);
    dir = fs::temp_directory_path() / ("qv_hud_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    files::set_user_dir(dir.string());
    root = std::make_shared<Quorvane>();
    root->playback = true;
    auto err = root->startup();
    ASSERT_FALSE(err) << *err;
  }
  void TearDown() override {
    Lang::set_lang("zh");
    fs::remove_all(dir);
  }

  // The texts the overlay drew in its last frame.
  std::vector<std::string> texts() {
    root->hud->redraw();
    std::vector<std::string> out;
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Text) out.push_back(c.text);
    return out;
  }
  bool drew(const std::string& s) {
    auto t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  const DrawCmd* text_cmd(const std::string& s) {
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Text && c.text == s) return &c;
    return nullptr;
  }

  fs::path dir;
  std::shared_ptr<Quorvane> root;
};

bool has_han(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char a = s[i], b = s[i + 1];
    // U+4E00..U+9FFF is E4 B8 80 .. E9 BF BF in UTF-8.
    if (a >= 0xE4 && a <= 0xE9 && (a != 0xE4 || b >= 0xB8)) return true;
  }
  return false;
}

TEST_F(HudTest, TheTitlesStartTabFollowsTheCampaign) {
  ASSERT_EQ(root->state, "title");
  EXPECT_TRUE(drew("出发去月球"));
  (*root->save_data)["seen"] = true;
  EXPECT_TRUE(drew("继续营救   ·   第 01 站"));
  root->completed = true;
  EXPECT_TRUE(drew("返回月球"));
  EXPECT_TRUE(drew("全员归队   ·   继续巡逻月球"));
}

TEST_F(HudTest, TheSoundButtonShowsTheMuteOnEveryPage) {
  for (const char* s : {"title", "map", "distress"}) {
    root->state = s;
    root->muted = true;
    EXPECT_TRUE(drew("静音")) << s;
    // Four flat bars, 4 units tall.
    int flat = 0;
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

TEST_F(HudTest, TheGoTabNarrowsBesideTheRunner) {
  auto go_tab_left = [&] {
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if (c.kind == DrawKind::Box && c.rect.y == UI::GO.y && c.rect.h == UI::GO.h && c.rect.w >= 340)
        return c.rect.x;
    return -1.0f;
  };
  root->home();
  EXPECT_EQ(go_tab_left(), UI::GO.x);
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
    std::vector<std::set<std::string>> out;
    root->state = "title";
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
      if (has_han(t) && t != "夜") EXPECT_FALSE(japanese[i].count(t)) << "page " << i << ": " << t;
}

}  // namespace
}  // namespace qv
