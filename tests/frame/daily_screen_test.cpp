// The daily's screens through the root's presses: the logbook's paging,
// ribbons and chests, the prizes tab's looks, the calendar and FIGHT.
#include <gtest/gtest.h>

#include "root_fixture.h"

namespace qv {
namespace {

using UI = Quorvane::UI;

class DailyScreen : public test::RootFixture {
 protected:
  void stars(int stations) {
    for (int n = 1; n <= stations; ++n) (*root->save_data)["stars_" + std::to_string(n)] = 3;
    root->reload_map();
  }
  // The centre of logbook row k (0..4) of the page shown.
  static Vec2 row(int k) { return {270, 159.0f + 128 * k + 64}; }
  static Vec2 look(int i) { return {18.0f + 126 * i + 60, 480}; }
};

TEST_F(DailyScreen, TheLogbookPagesAndLetsReachedRibbonsFlyOverTheCastle) {
  Quorvane& h = *root;
  stars(25);  // 75 stars: the chests and six ribbons reached
  h.state = Screen::ALBUM;
  h.press(Daily::BOOK.center(), 0);
  ASSERT_EQ(h.state, Screen::LOGBOOK);
  EXPECT_EQ(h.daily.page, 1);  // the page of the last reached ribbon

  struct Press {
    Vec2 at;
    int page;
  } paging[] = {{Daily::LEFT.center(), 0}, {Daily::LEFT.center(), 0}, {Daily::RIGHT.center(), 1},
                {Daily::RIGHT.center(), 2}, {Daily::RIGHT.center(), 2}};
  for (const Press& p : paging) {
    h.press(p.at, 0);
    EXPECT_EQ(h.daily.page, p.page);
  }
  // A chest row and a locked ribbon do nothing.
  int gift = h.flying_gift;
  h.daily.page = 0;
  h.press(row(1), 0);
  h.daily.page = 2;
  h.press(row(4), 0);  // ribbon 11, 180 stars
  EXPECT_EQ(h.state, Screen::LOGBOOK);
  EXPECT_EQ(h.flying_gift, gift);
  EXPECT_FALSE(h.save_data->contains("gift"));

  // A reached ribbon becomes the gift, is saved and shown at the castle with its story.
  h.daily.page = 0;
  h.press(row(4), 0);  // ribbon 1
  EXPECT_EQ(h.state, Screen::CASTLE);
  EXPECT_EQ(h.flying_gift, 1);
  EXPECT_EQ(jint(*h.save_data, "gift"), 1);
  EXPECT_EQ(h.cargo_msg, to_str(h.daily_rules["ribbons"][1][2]));
  // The progress rebuild honours it while it does not exceed the last reached ribbon.
  h.reload_map();
  EXPECT_EQ(h.flying_gift, 1);
  (*h.save_data)["gift"] = 9;
  h.reload_map();
  EXPECT_EQ(h.flying_gift, 5);
}

TEST_F(DailyScreen, PrizesTabLooksNeedTheirStamps) {
  Quorvane& h = *root;
  h.home();
  h.press(Daily::ENTER.center(), 0);
  ASSERT_EQ(h.state, Screen::DAILY);
  EXPECT_EQ(h.daily.status, "");  // no board address: offline practice, no request
  h.press({400, 320}, 0);
  ASSERT_TRUE(h.daily.gifts);
  const json& decor = h.daily_rules["decor"];
  int64_t need = to_int(decor[3][1]);
  (*h.save_data)["stamps"] = need - 1;
  h.press(look(3), 0);
  EXPECT_EQ(h.daily.status, "还需 1 枚印章");
  EXPECT_EQ(h.moon_decor, 0);
  EXPECT_FALSE(h.save_data->contains("moon_decor"));
  (*h.save_data)["stamps"] = need;
  h.press(look(3), 0);
  EXPECT_EQ(h.moon_decor, 3);
  EXPECT_EQ(jint(*h.save_data, "moon_decor"), 3);
  EXPECT_EQ(h.daily.status, "已装扮  ·  " + to_str(decor[3][0]));
  // The castle button, and the back action from the prizes tab to the board tab.
  h.back_action();
  EXPECT_FALSE(h.daily.gifts);
  EXPECT_EQ(h.state, Screen::DAILY);
  h.press({400, 320}, 0);
  h.press(Daily::TO_CASTLE.center(), 0);
  EXPECT_EQ(h.state, Screen::CASTLE);
}

TEST_F(DailyScreen, FightStartsPracticeOfflineAndTheCalendarOpensFromTheTaskCard) {
  Quorvane& h = *root;
  h.home();
  h.daily.open(h);
  h.press({270, 180}, 0);
  EXPECT_TRUE(h.daily.calendar);
  h.press(Daily::FIGHT.center(), 0);  // any press closes it
  EXPECT_FALSE(h.daily.calendar);
  EXPECT_EQ(h.state, Screen::DAILY);

  // FIGHT on the prizes tab goes back to the board tab; while busy on the board tab it does nothing.
  h.press({400, 320}, 0);
  h.press(Daily::FIGHT.center(), 0);
  EXPECT_FALSE(h.daily.gifts);
  EXPECT_FALSE(h.daily.active);
  h.daily.busy = true;
  h.press(Daily::FIGHT.center(), 0);
  EXPECT_EQ(h.state, Screen::DAILY);
  h.daily.busy = false;

  int station = h.level;
  h.press(Daily::FIGHT.center(), 0);
  EXPECT_EQ(h.state, Screen::READY);
  EXPECT_TRUE(h.daily.active);
  EXPECT_FALSE(h.daily.rated);
  EXPECT_TRUE(jget(h.race->mission, "daily").is_object());
  EXPECT_EQ(h.speed(), 1.0);
  // The pause page's BACK returns to the daily, which restores the station.
  h.freeze();
  h.press(UI::BACK.center(), 0);
  EXPECT_EQ(h.state, Screen::DAILY);
  EXPECT_FALSE(h.daily.active);
  EXPECT_EQ(h.level, station);
  // Without a board AGAIN goes back to the map.
  h.press(Daily::AGAIN.center(), 0);
  EXPECT_EQ(h.state, Screen::MAP);
}

}  // namespace
}  // namespace qv
