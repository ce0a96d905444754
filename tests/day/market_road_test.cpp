// The road of one night through the whole game: GO on the map, a market day
// played with the mouse, its kit or the bench, and the night with its supplies.

#include <cmath>
#include <cstdio>

#include "../frame/root_fixture.h"

namespace qv::test {
namespace {

class MarketRoadTest : public RootFixture {
 protected:
  using T = InputEvent::Type;

  void SetUp() override {
    RootFixture::SetUp();
    (*root->save_data)["station1_intro"] = true;
    root->home();
    root->playback = false;  // from here on the root takes the player's events
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) root->frame_tick(1.0 / 60.0);
  }
  void mouse(T type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.pos = at;
    e.finger = MOUSE_LEFT;
    root->input(e);
  }
  void click(Vec2 at) {
    mouse(T::MouseDown, at);
    mouse(T::MouseUp, at);
  }
  // Holds the mouse down at the first point, moves through the rest `pace` frames per
  // move as a brisk player's hand does, lets go.
  void gesture(const std::vector<Vec2>& path, int pace) {
    mouse(T::MouseDown, path[0]);
    for (size_t i = 1; i < path.size() && root->market.hand == Quorvane::MOUSE; ++i) {
      for (int f = 1; f <= pace; ++f) {
        mouse(T::MouseMotion, path[i - 1].lerp(path[i], float(f) / float(pace)));
        frames(1);
      }
    }
    mouse(T::MouseUp, path.back());
  }
  static int pace(const std::string& mode) { return mode == "wheel" ? 6 : mode == "press" || mode == "seal" ? 18 : 15; }
  // The moves that make the focused order, as a player would draw them.
  std::vector<Vec2> moves(const std::string& mode) {
    Vec2 c = Market::CENTER;
    if (mode == "press") return {{200, 420}, {200, 500}, {200, 600}};
    if (mode == "seal") return {{110, 540}, {200, 540}, {300, 540}, {330, 540}};
    std::vector<Vec2> path;
    if (mode == "wheel") {
      for (int i = 0; i <= 40; ++i)
        path.push_back(c + Vec2{float(110 * std::cos(0.4 * i)), float(110 * std::sin(0.4 * i))});
      return path;
    }
    Vec2 axis = mode == "crank" ? Vec2{1, 0} : mode == "pump" ? Vec2{0, 1} : Vec2{0.7071f, -0.7071f};
    for (int i = 0; i <= 30; ++i) path.push_back(c + axis * float(i % 2 ? 70 : -70));
    return path;
  }
  // Serves the counter until the report opens: machines first, then the gesture.
  void play_day() {
    Market& m = root->market;
    for (int guard = 0; guard < 60 * 240 && m.mode == Market::Mode::open; ++guard) {
      ASSERT_EQ(root->state, Screen::MARKET);
      if (m.prepared()) {
        const std::string& mode = m.recipe(m.current()).mode;
        gesture(moves(mode), pace(mode));
        frames(15);  // a moment to look at the next order
        continue;
      }
      bool fed = false;
      for (int i = 0; i < 2; ++i)
        if (m.need(i) > 0 && m.busy[i] == 0 && m.stock[i] < m.limit) {
          click(Market::FEED.center() + Vec2{Market::SEAT_SHIFT * i, 0});
          frames(15);
          fed = true;
        }
      if (!fed) frames(1);
    }
  }
};

TEST_F(MarketRoadTest, ADayPlayedByMouseSuppliesTheNight) {
  click(Hud::GO.center());
  ASSERT_EQ(root->state, Screen::MARKET);
  Market& m = root->market;
  EXPECT_TRUE(m.active);
  EXPECT_EQ(m.level, root->level);
  EXPECT_FALSE(m.started);

  play_day();
  ASSERT_EQ(m.mode, Market::Mode::report);
  EXPECT_GE(m.served, m.plan.bronze) << "a player who never stops serving earns stars";
  EXPECT_EQ(m.served + m.missed, m.orders());
  // A brisk player who never misses needs over half a minute; people take one to two.
  EXPECT_GT(m.elapsed, 30) << "a day takes a while";
  EXPECT_LT(m.elapsed, 120);
  std::printf("market day at station %d played by the test in %.1f s\n", root->level, m.elapsed);
  int grade = m.grade();
  EXPECT_EQ(jint(*root->save_data, "day_badge_" + std::to_string(root->level)), grade);
  EXPECT_FALSE(m.returnees.empty());
  std::vector<int> flags(m.cargo.begin(), m.cargo.end());

  // The report's big button loads the kit and starts the night with the day's supplies.
  click(Market::PLAY.center());
  ASSERT_EQ(root->state, Screen::READY);
  ASSERT_TRUE(root->race);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(root->race->cargo_counts[size_t(i)], flags[size_t(i)]) << i;
  const Market::Kit& kit = m.kits[size_t(m.kit)];
  EXPECT_EQ(root->shop.first, kit.first);
  EXPECT_EQ(root->shop.path_id, kit.path);
  EXPECT_FALSE(root->shop.spent);

  // A retry of that night still gets them; the map ends the visit.
  EXPECT_EQ(m.delivery(*root), flags);
  root->home();
  EXPECT_TRUE(m.delivery(*root).empty());
  EXPECT_TRUE(m.returnees.empty());
  EXPECT_EQ(Market::best(*root->save_data, root->level), grade) << "the map card reads the market's best";
}

TEST_F(MarketRoadTest, TheReportCanLeadToTheBenchInstead) {
  click(Hud::GO.center());
  ASSERT_EQ(root->state, Screen::MARKET);
  play_day();
  Market& m = root->market;
  ASSERT_EQ(m.mode, Market::Mode::report);
  std::vector<int> flags(m.cargo.begin(), m.cargo.end());
  click(Market::MANUAL.center());
  ASSERT_EQ(root->state, Screen::BENCH);
  EXPECT_EQ(root->shop.quality, 0) << "the bench starts afresh";
  root->start(0);  // the bench's launch
  ASSERT_TRUE(root->race);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(root->race->cargo_counts[size_t(i)], flags[size_t(i)]) << i;
}

TEST_F(MarketRoadTest, PauseAndFocusLossOnTheCounter) {
  click(Hud::GO.center());
  Market& m = root->market;
  m.stock = {m.limit, m.limit};
  // Focus loss drops a held gesture even before the day has begun, without pausing it.
  mouse(T::MouseDown, {200, 420});
  ASSERT_EQ(m.hand, Quorvane::MOUSE);
  InputEvent lost;
  lost.type = T::FocusLost;
  root->input(lost);
  EXPECT_EQ(m.hand, -1);
  EXPECT_EQ(m.mode, Market::Mode::open);
  mouse(T::MouseUp, {200, 420});

  m.stock = {0, 0};
  click(Market::FEED.center());
  ASSERT_TRUE(m.started);
  root->input(lost);
  EXPECT_EQ(m.mode, Market::Mode::paused);
  double left = m.guests[0].left;
  frames(30);
  EXPECT_EQ(m.guests[0].left, left) << "a paused day stands still";
  InputEvent key;
  key.type = T::KeyDown;
  key.key = Key::P;
  root->input(key);
  EXPECT_EQ(m.mode, Market::Mode::open);
}

}  // namespace
}  // namespace qv::test
