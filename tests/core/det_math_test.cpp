#include "platform/det_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dm = qv::dm;

// Agreement with the system library over the ranges the game uses, to within
// a few units in the last place.
TEST(DetMath, AgreesWithTheSystemLibrary) {
  for (double x = -40.0; x < 40.0; x += 0.0173) {
    ASSERT_NEAR(dm::sin(x), std::sin(x), 4e-16) << x;
    ASSERT_NEAR(dm::cos(x), std::cos(x), 4e-16) << x;
    ASSERT_NEAR(dm::atan(x), std::atan(x), 1e-15) << x;
    ASSERT_NEAR(dm::atan2(x, 1.3 - 0.2 * x), std::atan2(x, 1.3 - 0.2 * x), 1e-15) << x;
  }
  for (double x = -30.0; x < 30.0; x += 0.0137) ASSERT_NEAR(dm::exp(x) / std::exp(x), 1.0, 2e-15) << x;
  for (double x = 1e-8; x < 1e8; x *= 1.0137) ASSERT_NEAR(dm::log(x), std::log(x), 1e-14) << x;
  for (double x = 0.01; x < 40.0; x *= 1.07)
    for (double y = -5.0; y < 5.0; y += 0.37) ASSERT_NEAR(dm::pow(x, y) / std::pow(x, y), 1.0, 1e-14) << x << " " << y;
}

TEST(DetMath, ExactValuesAndEdges) {
  EXPECT_EQ(dm::sin(0.0), 0.0);
  EXPECT_EQ(dm::cos(0.0), 1.0);
  EXPECT_EQ(dm::exp(0.0), 1.0);
  EXPECT_EQ(dm::log(1.0), 0.0);
  EXPECT_EQ(dm::pow(2.0, 10.0), 1024.0);
  EXPECT_EQ(dm::pow(-2.0, 3.0), -8.0);
  EXPECT_EQ(dm::pow(0.0, 2.5), 0.0);
  EXPECT_TRUE(std::isnan(dm::pow(-2.0, 0.5)));
  EXPECT_TRUE(std::isnan(dm::sin(INFINITY)));
  EXPECT_TRUE(std::isnan(dm::log(-1.0)));
  EXPECT_EQ(dm::log(0.0), -INFINITY);
  EXPECT_EQ(dm::exp(1000.0), INFINITY);
  EXPECT_EQ(dm::exp(-1000.0), 0.0);
  EXPECT_DOUBLE_EQ(dm::atan2(0.0, -1.0), dm::PI);
  EXPECT_DOUBLE_EQ(dm::atan2(-1.0, 0.0), -dm::PI / 2);
  EXPECT_DOUBLE_EQ(dm::atan2(1.0, -1.0), 0.75 * dm::PI);
  EXPECT_EQ(dm::atan2(0.0, 0.0), 0.0);
}

TEST(DetMath, PositiveModulo) {
  struct Case {
    double x, y, want;
  } cases[] = {{2.25, 1.0, 0.25}, {-0.25, 1.0, 0.75}, {-3.0, 2.0, 1.0}, {0.0, 1.0, 0.0}, {5.5, 2.5, 0.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(dm::pmod(c.x, c.y), c.want) << c.x << " mod " << c.y;
  EXPECT_DOUBLE_EQ(dm::fmod(-3.0, 2.0), -1.0);
}
