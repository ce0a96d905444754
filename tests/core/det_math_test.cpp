/*
 * Holds the math functions in dm to three standards: closeness to the system library over wide
 * sweeps, known results at edges and poles, and exact bit patterns for chosen inputs. The sweeps
 * leave room for a difference in the last places, so a rewritten function can pass them and still
 * fail the bit test. That last test is the one that decides whether a change alters results at
 * all.
 */
#include "platform/det_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dm = qv::dm;

// Agreement with the system library over the ranges the game uses, to within
// a few units in the last place.
TEST(DetMath, AgreesWithTheSystemLibrary) {
  // The bound for these four is absolute because sine, cosine and the arctangents pass through or
  // near zero, where a ratio would magnify a harmless last-place difference.
  for (double x = -40.0; x < 40.0; x += 0.0173) {
    ASSERT_NEAR(dm::sin(x), std::sin(x), 4e-16) << x;
    ASSERT_NEAR(dm::cos(x), std::cos(x), 4e-16) << x;
    ASSERT_NEAR(dm::atan(x), std::atan(x), 1e-15) << x;
    // The second argument is positive up to x = 6.5 and negative beyond it, so the sweep crosses
    // the vertical axis and leaves the range that a plain atan(y / x) would cover.
    ASSERT_NEAR(dm::atan2(x, 1.3 - 0.2 * x), std::atan2(x, 1.3 - 0.2 * x), 1e-15) << x;
  }
  // Results run from about 1e-13 to 1e13 here, so the error is measured as a ratio; one absolute
  // bound would be too loose at one end and too tight at the other.
  for (double x = -30.0; x < 30.0; x += 0.0137) ASSERT_NEAR(dm::exp(x) / std::exp(x), 1.0, 2e-15) << x;
  // Multiplying the step spreads the samples evenly over sixteen powers of ten. Adding a fixed
  // step would leave the small arguments almost untested.
  for (double x = 1e-8; x < 1e8; x *= 1.0137) ASSERT_NEAR(dm::log(x), std::log(x), 1e-14) << x;
  for (double x = 0.01; x < 40.0; x *= 1.07)
    for (double y = -5.0; y < 5.0; y += 0.37) ASSERT_NEAR(dm::pow(x, y) / std::pow(x, y), 1.0, 1e-14) << x << " " << y;
}

TEST(DetMath, ExactValuesAndEdges) {
  // EXPECT_EQ on doubles demands equality, with no tolerance, though it does count 0.0 and -0.0 as
  // equal.
  EXPECT_EQ(dm::sin(0.0), 0.0);
  EXPECT_EQ(dm::cos(0.0), 1.0);
  EXPECT_EQ(dm::exp(0.0), 1.0);
  EXPECT_EQ(dm::log(1.0), 0.0);
  EXPECT_EQ(dm::pow(2.0, 10.0), 1024.0);
  // A negative base is allowed with a whole exponent and keeps its sign when that exponent is odd;
  // with a fractional exponent such as 0.5 the result is NaN.
  EXPECT_EQ(dm::pow(-2.0, 3.0), -8.0);
  EXPECT_EQ(dm::pow(0.0, 2.5), 0.0);
  EXPECT_TRUE(std::isnan(dm::pow(-2.0, 0.5)));
  // NaN compares unequal even to itself, so these cases need isnan instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(dm::sin(INFINITY)));
  EXPECT_TRUE(std::isnan(dm::log(-1.0)));
  EXPECT_EQ(dm::log(0.0), -INFINITY);
  // The largest double is about e^709.8, so 1000 overflows to infinity and -1000 underflows to
  // zero.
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
  // fmod keeps the sign of the dividend: -3 is -1 * 2 - 1, which leaves -1. pmod moves that up by
  // one divisor, hence the 1 in the table above.
  EXPECT_DOUBLE_EQ(dm::fmod(-3.0, 2.0), -1.0);
}

// The bits the night's replays depend on, recorded from the first version of these
// functions: quadrant edges on both signs, the range where the reduction changes
// its arithmetic (2^52 and up) and values far outside what the game uses. A faster
// path must land on exactly the same bits.
TEST(DetMath, KeepsItsBitsAcrossQuadrantsAndRanges) {
  // Comparing patterns as integers tells 0.0 from -0.0 and lets an expected NaN match, neither of
  // which == on doubles can do. memcpy reads the bytes without breaking the aliasing rules.
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  // Inputs are hexadecimal floats, which name a double exactly with no decimal rounding. The -0.0
  // row expects a sine of positive zero, a difference only the bit comparison can see.
  struct Trig {
    double x;
    uint64_t sin, cos;
  } trig[] = {
{0x0p+0, 0x0000000000000000ull, 0x3ff0000000000000ull},
      {-0x0p+0, 0x0000000000000000ull, 0x3ff0000000000000ull},
      {0x1.56e1fc2f8f359p-997, 0x01a56e1fc2f8f359ull, 0x3ff0000000000000ull},
      {0x1p-1, 0x3fdeaee8744b05f0ull, 0x3fec1528065b7d50ull},
      {-0x1p-1, 0xbfdeaee8744b05f0ull, 0x3fec1528065b7d50ull},
      {0x1.921fb54442d18p-1, 0x3fe6a09e667f3bccull, 0x3fe6a09e667f3bcdull},
      {0x1.921fb54442d19p-1, 0x3fe6a09e667f3bcdull, 0x3fe6a09e667f3bccull},
      {0x1.921fb54442d18p+0, 0x3ff0000000000000ull, 0x3c91a62633145c00ull},
      {-0x1.921fb54442d18p+0, 0xbff0000000000000ull, 0x3c91a62633145c00ull},
      {0x1.921fb54442d18p+1, 0x3ca1a62633145c00ull, 0xbff0000000000000ull},
      {-0x1.921fb54442d18p+1, 0xbca1a62633145c00ull, 0xbff0000000000000ull},
      {0x1.2d97c7f3321d2p+2, 0xbff0000000000000ull, 0xbcaa79394c9e8a00ull},
      {0x1.921fb54442d18p+2, 0xbcb1a62633145c00ull, 0x3ff0000000000000ull},
      {-0x1.921fb54442d18p+2, 0x3cb1a62633145c00ull, 0x3ff0000000000000ull},
      {0x1.4p+3, 0xbfe1689ef5f34f53ull, 0xbfead9ac890c6b1full},
      {-0x1.4p+3, 0x3fe1689ef5f34f53ull, 0xbfead9ac890c6b1full},
      {0x1.edd2f1a9fbe77p+6, 0xbfe9b9dadc41aeb5ull, 0xbfe307e5980a1559ull},
      {-0x1.edd3b645a1cacp+9, 0xbfedc1090415ed62ull, 0x3fd78dce32c96363ull},
      {0x1.e46p+14, 0xbfee39fadccecb65ull, 0x3fd502ac44032d34ull},
      {-0x1.77fap+19, 0xbfee06e56fd1f5f8ull, 0xbfd6201810ef972full},
      {0x1.dcd65p+29, 0x3fe1778cc7a6bfceull, 0x3feacff8b6d62e44ull},
      {0x1.3e52b9abep+51, 0xbfdcbb06e9f364e5ull, 0x3fec98293d67794dull},
      {-0x1.3e52b9abep+51, 0x3fdcbb06e9f364e5ull, 0x3fec98293d67794dull},
      {0x1.1c37937e08p+52, 0xbfefc7f0dba9a824ull, 0xbfbde5d512fd62e3ull},
      {0x1.9396991e7cp+52, 0xbfea53e76e664487ull, 0x3fe230740df5d9bcull},
      {-0x1.9396991e7cp+52, 0x3fea53e76e664487ull, 0x3fe230740df5d9bcull},
      {0x1.1c37937e08p+53, 0x3fcdb174b86d0b17ull, 0xbfef2087d8b3516bull},
      {-0x1.0a741a46278p+58, 0x400dcfbbd3604210ull, 0xbfe3de8bd11c82a0ull},
      {0x1.7e43c8800759cp+996, 0xfff0000000000000ull, 0xfff8000000000000ull},
  };
  for (const Trig& c : trig) {
    EXPECT_EQ(bits(dm::sin(c.x)), c.sin) << std::hexfloat << c.x;
    EXPECT_EQ(bits(dm::cos(c.x)), c.cos) << std::hexfloat << c.x;
  }
  // The sign of zero counts here too: pmod(-0.0, 1) keeps its sign bit, unlike the sine above. A
  // negative divisor still gives a positive remainder for a positive x, as 5 mod -3 is 2.
  struct Mod {
    double x, y;
    uint64_t want;
  } mods[] = {
      {0x1p-2, 0x1p+0, 0x3fd0000000000000ull},
      {-0x1p-2, 0x1p+0, 0x3fe8000000000000ull},
      {0x1.fffffff768fa1p-1, 0x1p+0, 0x3fefffffff768fa1ull},
      {0x1p+0, 0x1p+0, 0x0000000000000000ull},
      {0x1.fffffffffffffp+0, 0x1p+0, 0x3feffffffffffffeull},
      {0x1p+1, 0x1p+0, 0x0000000000000000ull},
      {-0x0p+0, 0x1p+0, 0x8000000000000000ull},
      {0x1.ep+2, 0x1.4p+1, 0x0000000000000000ull},
      {-0x1.8p+1, 0x1p+1, 0x3ff0000000000000ull},
      {0x0.012688b70e62bp-1022, 0x1.56e1fc2f8f359p-997, 0x000012688b70e62bull},
      {0x1.8p+1, 0x1.0624dd2f1a9fcp-10, 0x3f50624dd2f1a8dcull},
      {0x1.4p+2, -0x1.8p+1, 0x4000000000000000ull},
  };
  for (const Mod& c : mods) EXPECT_EQ(bits(dm::pmod(c.x, c.y)), c.want) << std::hexfloat << c.x << " mod " << c.y;
}
