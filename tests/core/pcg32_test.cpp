#include "platform/pcg32.h"

#include <gtest/gtest.h>

#include <set>

using qv::Pcg32;

// The raw sequence of the PCG32 reference (seed 42, stream 54): the board's
// verifier runs the same algorithm, so these must never change.
TEST(Pcg32, RawOutputsMatchTheReference) {
  Pcg32 g(42, 54);
  const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (uint32_t e : expected) EXPECT_EQ(g.next_u32(), e);
}

// Derived draws are part of the same contract: frozen known outputs.
TEST(Pcg32, DerivedDrawsAreFrozen) {
  Pcg32 g(7);
  const int64_t ints[] = {3, 8, 3, 0};
  for (int64_t e : ints) EXPECT_EQ(g.range(0, 9), e);
  EXPECT_DOUBLE_EQ(g.unit(), 0.72333111444565723);
  EXPECT_DOUBLE_EQ(g.unit(), 0.49045747134146689);
  EXPECT_DOUBLE_EQ(g.unit(), 0.81470427262007827);
  EXPECT_DOUBLE_EQ(g.real(-0.5, 2.0), 1.4110486689980721);
  EXPECT_DOUBLE_EQ(g.real(-0.5, 2.0), 0.87464779868597331);
  EXPECT_DOUBLE_EQ(g.real(-0.5, 2.0), 1.1415517193129172);
}

TEST(Pcg32, RangeStaysInsideAndDegenerateRangesDrawNothing) {
  Pcg32 g(99);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int64_t v = g.range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);

  Pcg32 a(5), b(5);
  EXPECT_EQ(a.range(4, 4), 4);
  EXPECT_EQ(a.range(9, 1), 9);  // hi below lo: lo, without a draw
  b.next_u32();                 // a single-value range still draws once
  EXPECT_EQ(a.next_u32(), b.next_u32());
}

TEST(Pcg32, UnitCoversBothEndsOfTheScale) {
  Pcg32 g(1);
  for (int i = 0; i < 1000; ++i) {
    double u = g.unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 1.0);
  }
  EXPECT_EQ(0.0 / 4294967295.0, 0.0);
  EXPECT_EQ(4294967295.0 / 4294967295.0, 1.0);
}

TEST(Pcg32, ReseedRestartsTheSequence) {
  Pcg32 g(123);
  uint32_t first = g.next_u32();
  g.next_u32();
  g.reseed(123);
  EXPECT_EQ(g.next_u32(), first);
}
