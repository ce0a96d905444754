#include <gtest/gtest.h>

#include "fake_home.h"
#include "home/castle_street.h"

namespace qv {
namespace {

struct Street : ::testing::Test {
  FakeHome h;
  CastleStreet street;
  void run(double secs) {
    for (double t = 0; t < secs; t += 1.0 / 60) street.tick(h, 1.0 / 60);
  }
};

TEST_F(Street, QuipsRotateAndRestartOnAnotherSpeaker) {
  street.open(h);
  for (int k : {0, 1, 2, 0}) {
    street.call_on(h, 4);
    EXPECT_EQ(street.spoken, CastleStreet::quip(4, k, 0));
  }
  street.call_on(h, 0);
  street.call_on(h, 4);
  EXPECT_EQ(street.spoken, CastleStreet::quip(4, 0, 0));
  street.open(h);  // the last speaker is cleared
  street.call_on(h, 4);
  EXPECT_EQ(street.spoken, CastleStreet::quip(4, 0, 0));
  EXPECT_EQ(CastleStreet::quip(9, 0, 0), "");
  h.lang = 1;
  EXPECT_NE(CastleStreet::quip(2, 1, 1), CastleStreet::quip(2, 1, 0));
}

TEST_F(Street, VisitorsRotateOnlyAfterTheBubble) {
  h.members = {0, 1};
  street.open(h);
  EXPECT_EQ(street.who, 1);
  run(7.0);
  street.call_on(h, 1);  // calling the visitor keeps the walk and hops
  run(1.0);
  EXPECT_EQ(street.who, 1);
  EXPECT_GT(street.guest_time, 7.9);
  run(1.8);
  EXPECT_EQ(street.who, 0);
  // Calling someone who is not the visitor brings them on at once.
  street.call_on(h, 1);
  EXPECT_EQ(street.who, 1);
  EXPECT_DOUBLE_EQ(street.guest_time, 0);
}

TEST_F(Street, TapsFindTheVisitorFirstThenTheMechanic) {
  street.open(h);
  EXPECT_EQ(street.who, -1);
  EXPECT_EQ(street.distance_tap(street.mechanic - Vec2{0, 48}), 4);
  EXPECT_EQ(street.distance_tap({386, 487}), -1);  // nobody strolls there
  h.members = {2};
  street.open(h);
  EXPECT_EQ(street.distance_tap(street.visitor - Vec2{0, 36}), 2);
}

TEST_F(Street, AutomaticSwingsWaitForTheMechanicToStand) {
  street.open(h);
  run(1.5);
  EXPECT_DOUBLE_EQ(street.next_swing, 1.56);  // still walking
  run(0.5);
  EXPECT_GT(street.next_swing, 5);
  ASSERT_FALSE(h.cues.empty());
  EXPECT_EQ(h.cues.back(), "bonk25");
  // A call swings at once, even while walking.
  street.t = 8.9;
  street.call_on(h, 4);
  EXPECT_DOUBLE_EQ(street.work, 0);
  ASSERT_FALSE(h.cues.empty());
  EXPECT_EQ(h.cues.back(), "metal_click");
}

}  // namespace
}  // namespace qv
