// The bench inside the game: from the map's GO through the bench into the night.
#include <cmath>

#include "../frame/root_fixture.h"

namespace qv::test {
namespace {

constexpr int MOUSE = Quorvane::MOUSE;

class BenchGame : public RootFixture {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) root->frame_tick(1.0 / 60.0);
  }
  void to_bench() {
    (*root->save_data)["station1_intro"] = true;
    root->home();
    root->map_action();
    // The market's "gear only" before its day begins leads straight to the bench.
    root->press(Market::DONE.center(), MOUSE);
    ASSERT_EQ(root->state, Screen::BENCH);
  }
  Workshop& bench() { return root->shop; }
};

TEST_F(BenchGame, AHammerMadeByMouseAndTwoFingersStartsTheNight) {
  to_bench();
  Vec2 o = Workshop::ORIGIN;
  // The core by mouse: crank piece 0 with six sweeps.
  root->press(Workshop::card(0).center(), MOUSE);
  root->press(o, MOUSE);
  for (int k = 0; k < 6; ++k) {
    root->drag(o + Vec2{k % 2 == 0 ? 75.0f : 0.0f, 0}, MOUSE);
    frames(1);
  }
  root->release(o, MOUSE);
  ASSERT_EQ(bench().quality, 1);
  EXPECT_EQ(bench().core, "dynamo");

  // The second piece by touch: finger 0 rests on the table and holds the gesture; finger 1
  // lands too, and only finger 0's pull counts.
  root->press(Workshop::card(1).center(), 0);
  ASSERT_EQ(bench().choice, 1);
  root->press(o - Vec2{0, 100}, 0);
  root->press(o + Vec2{120, 0}, 1);
  root->drag(o + Vec2{120, 200}, 1);
  EXPECT_EQ(bench().progress, 0);
  for (int k = 1; k <= 8; ++k) {
    root->drag(o - Vec2{0, 100 - 20.0f * k}, 0);
    root->drag(o + Vec2{120.0f - 10 * k, 0}, 1);
    frames(1);
  }
  root->release(o, 1);
  root->release(o, 0);
  ASSERT_EQ(bench().quality, 2);
  EXPECT_EQ(bench().path_id, "arc");
  EXPECT_LT(bench().left, bench().span);

  root->press(Workshop::LAUNCH.center(), MOUSE);
  ASSERT_EQ(root->state, Screen::READY);
  ASSERT_TRUE(root->race);
  EXPECT_EQ(root->race->path_id, "arc");
  while (root->state == Screen::READY) frames(1);
  EXPECT_EQ(root->state, Screen::LIVE);
}

TEST_F(BenchGame, FocusLossLetsGoOfAFifthFinger) {
  to_bench();
  root->press(Workshop::card(1).center(), 4);
  root->press({270, 424}, 4);
  root->drag({270, 500}, 4);
  ASSERT_EQ(bench().finger, 4);
  root->playback = false;  // the switch makes the root ignore the lifecycle
  root->lifecycle(InputEvent::Type::FocusLost);
  root->playback = true;
  EXPECT_EQ(bench().finger, -1);
  EXPECT_EQ(bench().progress, 0);
  root->press(Workshop::card(2).center(), MOUSE);
  EXPECT_EQ(bench().choice, 2);
}

TEST_F(BenchGame, ASparePartIsPaidOnlyWhenTheNightStarts) {
  (*root->save_data)["parts"] = 2;
  to_bench();
  Vec2 o = Workshop::ORIGIN;
  root->press(o, MOUSE);
  for (int k = 0; k < 6; ++k) root->drag(o + Vec2{k % 2 == 0 ? 75.0f : 0.0f, 0}, MOUSE);
  root->press(Workshop::TURBO.center(), MOUSE);
  ASSERT_TRUE(bench().spent);
  EXPECT_EQ(root->stock(), 2);
  root->press(Workshop::LAUNCH.center(), MOUSE);
  EXPECT_EQ(root->state, Screen::READY);
  EXPECT_EQ(root->stock(), 1);
}

TEST_F(BenchGame, TheBenchScreenDrawsWithoutMissingPictures) {
  to_bench();
  root->members = json::array({0, 1});
  root->workbench();
  frames(2);
  root->hud->draw();
  EXPECT_TRUE(root->hud->missing_icons.empty()) << *root->hud->missing_icons.begin();
  EXPECT_TRUE(root->missing_icons.empty());
  EXPECT_FALSE(root->hud->draw_list().empty());
}

}  // namespace
}  // namespace qv::test
