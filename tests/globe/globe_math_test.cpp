// The globe's posing, drag, easing and tap mathematics, without rendering.
#include <cmath>

#include "globe_fixture.h"

namespace qv::test {
namespace {

using G = MoonGlobe;
constexpr double PI = 3.14159265358979323846;

TEST_F(GlobeTest, PosesTheFocusedStationJustAboveTheCentre) {
  // The focused station's ground point: turned by the bias only, 28 units above CENTER.
  Vec2 p = G::screen({0, float(std::sin(-G::BIAS)), float(std::cos(G::BIAS))});
  EXPECT_NEAR(p.x, 270, 1e-3);
  EXPECT_NEAR(p.y, 453 - 27.98, 0.05);
  EXPECT_NEAR(G::FOCAL, 561.55, 0.01);

  EXPECT_NEAR(globe->pins[0].x, G::CENTER.x, 0.01);
  EXPECT_LT(globe->pins[0].y, G::CENTER.y - 28);  // the marker's top stands above its ground point
  EXPECT_NEAR(globe->pins[0].z, std::cos(G::BIAS), 1e-5);
  // East is to the right, north is up, the far side is hidden.
  EXPECT_GT(globe->pins[1].x, G::CENTER.x + 50);
  EXPECT_LT(globe->pins[2].x, G::CENTER.x - 50);
  EXPECT_LT(globe->pins[3].y, globe->pins[0].y - 50);
  EXPECT_EQ(globe->pins[4].x, -100);
  EXPECT_LT(globe->pins[4].z, 0);
  EXPECT_EQ(globe->pick_size[4], 0);

  // Turning to station 2 brings it to the same place.
  globe->choose(1, true);
  EXPECT_NEAR(globe->pins[1].x, G::CENTER.x, 0.01);
  EXPECT_NEAR(globe->pins[1].z, std::cos(G::BIAS), 1e-5);
}

TEST_F(GlobeTest, OnlyFrontMarkersInsideThePlayfieldCanBeTapped) {
  int tappable = 0, cut = 0, outside = 0;
  for (double lat = -1.4; lat <= 1.4; lat += 0.1)
    for (double lon = -PI; lon < PI; lon += 0.15) {
      globe->focus = {lon, lat};
      globe->project();
      for (size_t j = 0; j < globe->pins.size(); ++j) {
        const Vec3& pin = globe->pins[j];
        bool can = pin.z > G::CUT && G::PLAYFIELD.has_point({pin.x, pin.y});
        ASSERT_EQ(globe->pick_size[j] > 0, can) << "station " << j << " at focus " << lon << ", " << lat;
        if (can) {
          EXPECT_GE(globe->pick_size[j], 32);
        }
        tappable += can;
        cut += pin.z > 0.56 && pin.z <= G::CUT;
        outside += pin.z > G::CUT && !can;
      }
    }
  EXPECT_GT(tappable, 0);
  EXPECT_GT(cut, 0);      // shown but turned too far away for a number
  EXPECT_GT(outside, 0);  // facing the viewer, but below or above the playfield
}

// No marker stands on the "drag to spin" line above the globe: one that turns into it hides.
TEST_F(GlobeTest, MarkersKeepClearOfTheSpinHint) {
  int hidden = 0;
  for (double lat = -1.4; lat <= 1.4; lat += 0.05)
    for (double lon = -PI; lon < PI; lon += 0.1) {
      globe->focus = {lon, lat};
      globe->project();
      for (size_t j = 0; j < globe->pins.size(); ++j) {
        const Vec3& pin = globe->pins[j];
        EXPECT_FALSE(G::HINT_CLEAR.has_point({pin.x, pin.y})) << "station " << j << " at " << lon << ", " << lat;
        if (pin.x == -100 && pin.z > 0.56) {
          ++hidden;
          EXPECT_EQ(globe->pick_size[j], 0);
        }
      }
    }
  EXPECT_GT(hidden, 0);
}

TEST_F(GlobeTest, DragDeadZoneTellsATapFromADrag) {
  struct Case {
    Vec2 delta;
    bool changed;
  } cases[] = {{{6.9f, 0}, false}, {{4, -5.6f}, false}, {{7, 0}, true}, {{0, -7.2f}, true}, {{5, 5}, true}};
  for (const Case& c : cases) {
    globe->choose(0, true);
    globe->begin();
    globe->rotate_by(c.delta);
    EXPECT_EQ(globe->changed, c.changed) << c.delta.x << ", " << c.delta.y;
    EXPECT_EQ(globe->focus.x != 0 || globe->focus.y != 0, c.changed);
  }
  // Once past the dead zone, small moves count too.
  globe->rotate_by({1, 0});
  EXPECT_NEAR(globe->focus.x, -1 / (222 * 1.24), 1e-12);
  // Without begin() nothing turns.
  globe->choose(0, true);
  globe->rotate_by({80, 0});
  EXPECT_EQ(globe->focus.x, 0);
}

TEST_F(GlobeTest, DragTurnsByThePointerWithTheLatitudeClamped) {
  struct Case {
    G::Angles base;
    Vec2 delta;
    G::Angles want;
  } cases[] = {
      {{0.2, 0}, {100, -50}, {0.2 - 100 / (222 * 1.24), -50 / (222 * 1.17)}},
      // Near a pole the cosine is held at 0.5: twice the equator's speed at most.
      {{0, 1.3}, {100, 0}, {-100 / (222 * 1.24 * 0.5), 1.3}},
      {{0, 0.9}, {100, 0}, {-100 / (222 * 1.24 * std::cos(0.9)), 0.9}},
      {{0, 0}, {0, 5000}, {0, 1.44}},
      {{0, 0}, {0, -5000}, {0, -1.44}},
      // Longitude wraps freely while dragging.
      {{3.0, 0}, {-3000, 0}, {3.0 + 3000 / (222 * 1.24), 0}},
  };
  for (const Case& c : cases) {
    globe->focus = c.base;
    globe->begin();
    globe->rotate_by(c.delta);
    EXPECT_NEAR(globe->focus.x, c.want.x, 1e-9);
    EXPECT_NEAR(globe->focus.y, c.want.y, 1e-9);
    EXPECT_TRUE(globe->dragging);
  }
}

TEST_F(GlobeTest, DragSelectsTheStationNearestTheUntiltedFront) {
  for (Vec2 delta : {Vec2(-60, 0), Vec2(70, -10), Vec2(0, -80), Vec2(-30, 100), Vec2(-700, 0)}) {
    globe->choose(0, true);
    globe->begin();
    globe->rotate_by(delta);
    Basis u = Basis::rotation_x(globe->focus.y) * Basis::rotation_y(-globe->focus.x);
    int best = 0;
    for (int j = 1; j < 6; ++j) {
      auto z = [&](int k) {
        const G::Angles& a = globe->angles[size_t(k)];
        return u.apply({float(std::sin(a.x) * std::cos(a.y)), float(std::sin(a.y)),
                        float(std::cos(a.x) * std::cos(a.y))}).z;
      };
      if (z(j) > z(best)) best = j;
    }
    EXPECT_EQ(globe->selection, best) << delta.x << ", " << delta.y;
  }
  // Dragging left by about a station's spacing turns the eastern neighbour to the front.
  globe->choose(0, true);
  globe->begin();
  globe->rotate_by({-0.3f * 222 * 1.24f, 0});
  EXPECT_EQ(globe->selection, 1);
}

TEST_F(GlobeTest, EasesTheShortWayAcrossTheDateLine) {
  globe->focus = {-3.1, 0.05};
  globe->choose(4);  // at longitude 3.1: 0.083 rad west of the focus, not 6.2 east
  ASSERT_FALSE(globe->dragging);
  double gap = 2 * PI - 6.2;
  globe->advance(1.0 / 60);
  double k = 1 - std::exp(-10.0 / 60);
  EXPECT_NEAR(globe->focus.x, -3.1 - gap * k, 1e-12);
  EXPECT_NEAR(globe->focus.y, 0.05 - 0.05 * k, 1e-12);
  for (int i = 0; i < 300 && (globe->focus.x != globe->aim.x || globe->focus.y != globe->aim.y); ++i)
    globe->advance(1.0 / 60);
  EXPECT_EQ(globe->focus.x, 3.1);  // the last step lands on the aim itself
  EXPECT_EQ(globe->focus.y, 0.0);
}

TEST_F(GlobeTest, NoEasingWhileDragging) {
  globe->choose(1);
  globe->begin();
  globe->advance(0.5);
  EXPECT_EQ(globe->focus.x, 0);
  globe->finish({0, 0});
  globe->advance(0.5);
  EXPECT_GT(globe->focus.x, 0);
}

TEST_F(GlobeTest, ReleaseChoosesTheTappedMarkerOrKeepsTheSelection) {
  globe->choose(0, true);
  // A tap on station 2's marker (with a wobble below the dead zone) selects it.
  Vec2 two(globe->pins[1].x, globe->pins[1].y);
  globe->begin();
  globe->rotate_by({3, -4});
  EXPECT_EQ(globe->finish(two + Vec2(3, -4)), 1);
  EXPECT_EQ(globe->selection, 1);
  EXPECT_FALSE(globe->dragging);
  EXPECT_EQ(globe->aim.x, 0.3);
  EXPECT_EQ(globe->focus.x, 0);  // eased, not turned at once

  // A tap on empty sky keeps the selection.
  globe->begin();
  EXPECT_EQ(globe->finish({500, 900}), 1);

  // A real drag picks the drag's station wherever the release lands.
  globe->choose(0, true);
  globe->begin();
  globe->rotate_by({-0.3f * 222 * 1.24f, 0});
  EXPECT_EQ(globe->finish(Vec2(globe->pins[2].x, globe->pins[2].y)), 1);
}

TEST_F(GlobeTest, TapReachesTheTapRadiusPlusSix) {
  globe->choose(0, true);
  Vec2 one(globe->pins[0].x, globe->pins[0].y);
  float reach = globe->pick_size[0] + 6;
  EXPECT_EQ(globe->target(one), 0);
  EXPECT_EQ(globe->target(one + Vec2(0, reach - 0.1f)), 0);
  EXPECT_EQ(globe->target(one + Vec2(0, reach + 0.1f)), -1);
  // Between two markers the nearer one wins.
  Vec2 two(globe->pins[1].x, globe->pins[1].y);
  EXPECT_EQ(globe->target(one + (two - one) * 0.45f), 0);
  EXPECT_EQ(globe->target(one + (two - one) * 0.55f), 1);
}

TEST_F(GlobeTest, ChooseClampsTheStation) {
  globe->choose(99, true);
  EXPECT_EQ(globe->selection, 5);
  globe->choose(-3, true);
  EXPECT_EQ(globe->selection, 0);
}

}  // namespace
}  // namespace qv::test
