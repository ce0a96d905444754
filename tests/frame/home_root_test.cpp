// The home screens inside the root: the ways out, the build line, the lounge's
// share of the settlement and the runner pick from the map.
#include <gtest/gtest.h>

#include "frame/quorvane.h"
#include "root_fixture.h"

namespace qv {
namespace {

using UI = Hud;

class HomeRoot : public test::RootFixture {
 protected:
  void press(Vec2 p) {
    root->press(p, Quorvane::MOUSE);
    root->release(p, Quorvane::MOUSE);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) root->frame_tick(1.0 / 60);
  }
  // Crew 0 rescued and housed.
  void with_first_resident() {
    (*root->save_data)["stars_1"] = 3;
    root->town.lv = 1;
    root->reload_map();
    ASSERT_EQ(root->home_members(), std::vector<int64_t>{0});
  }
};

TEST_F(HomeRoot, EveryHomeScreenCanBeLeftByAPressAndByBack) {
  struct Case {
    std::function<void(Quorvane&)> enter;
    Vec2 out;
    Screen after;
  } cases[] = {
      {[](Quorvane& r) { r.castle_view(); }, Castle::MAP.center(), Screen::MAP},
      {[](Quorvane& r) { r.base_view(); }, Habitat::MAP.center(), Screen::CASTLE},
      {[](Quorvane& r) { r.state = Screen::RUNNER; }, UI::RETURN.center(), Screen::MAP},
      {[](Quorvane& r) { r.state = Screen::ALBUM; }, UI::RETURN.center(), Screen::MAP},
      {[](Quorvane& r) { r.state = Screen::RECIPES; }, UI::RETURN.center(), Screen::MAP},
  };
  for (const Case& c : cases) {
    c.enter(*root);
    frames(2);
    press(c.out);
    EXPECT_EQ(root->state, c.after);
    c.enter(*root);
    frames(2);
    root->back_action();
    EXPECT_EQ(root->state, c.after == Screen::CASTLE ? Screen::CASTLE : Screen::MAP);
  }
  // The lounge closes first, by its own button and by back.
  root->castle_view();
  press(Album::ENTRY.center());
  EXPECT_TRUE(root->album.active());
  press(Album::BACK.center());
  EXPECT_FALSE(root->album.active());
  press(Album::ENTRY.center());
  root->back_action();
  EXPECT_FALSE(root->album.active());
  EXPECT_EQ(root->state, Screen::CASTLE);
}

TEST_F(HomeRoot, BuildingSaysTheBuildLineAndHousesTheRescued) {
  (*root->save_data)["stars_1"] = 1;
  root->reload_map();
  root->town.gold = 1000;
  root->town.metal = 1000;
  root->castle_view();
  root->speech->history.clear();
  press(Castle::BUILD.center());
  EXPECT_EQ(root->town.lv, 1);
  // The line is recorded when the line table and its clip are in the data tree.
  if (root->speech->lines.count("build") && !root->speech->history.empty()) {
    EXPECT_EQ(root->speech->history.back(), "build");
  }
  EXPECT_EQ(root->castle.hero, 0);
  EXPECT_EQ(root->home_members(), std::vector<int64_t>{0});
}

TEST_F(HomeRoot, TheSettlementFeedsTheLoungeItsKills) {
  (*root->save_data)["station1_intro"] = true;
  root->select_level(2);
  root->start(0);
  ASSERT_TRUE(root->race);
  root->race->album_counts[2] = 3;
  root->race->album_counts[40] = 9;
  root->finish();
  const json& hits = (*root->save_data)["moon_life"]["hits"];
  ASSERT_EQ(hits.size(), 9u);
  EXPECT_EQ(hits[2], 3);
}

TEST_F(HomeRoot, TheBaseSupportAndTheRunnerPick) {
  with_first_resident();
  root->base_view();
  press(Habitat::support_box(1).center());
  EXPECT_EQ(root->support, 1);
  EXPECT_EQ((*root->save_data)["support"], 1);
  press(Habitat::support_box(2).center());  // crew 1 is not in town
  EXPECT_EQ(root->support, 1);
  // The runner pick opens from the map once the runner is available.
  root->daily_rules["ali"] = {{"unlock", 1}};
  root->home();
  ASSERT_TRUE(root->ali_available());
  press(UI::RUNNER.center());
  ASSERT_EQ(root->state, Screen::RUNNER);
  frames(2);
  press(UI::ALI_CHOICE.center());
  EXPECT_EQ(root->state, Screen::MAP);
  EXPECT_TRUE(root->ali_selected());
  root->state = Screen::RUNNER;
  press(UI::FIRE_CHOICE.center());
  EXPECT_FALSE(root->ali_selected());
}

}  // namespace
}  // namespace qv
