// The invariant check fires in the tester's builds and vanishes in Release.
#include <string>

#include <gtest/gtest.h>

#include "platform/assert.h"

bool assert_evaluates_when_off(int& evaluated);  // assert_off_test.cpp, built as Release builds it

namespace {

// The build sets the switch by configuration; NDEBUG (set by RelWithDebInfo too) has no say.
TEST(Assert, IsOnExactlyInDebugAndRelWithDebInfo) {
  std::string config = QV_BUILD_CONFIG;
  bool tester = config == "Debug" || config == "RelWithDebInfo";
  EXPECT_EQ(bool(QV_ASSERTS), tester) << "configuration " << config;
}

#if QV_ASSERTS
TEST(AssertDeathTest, AFailedCheckNamesItselfAndAborts) {
  int walkers = 2;
  EXPECT_DEATH(QV_ASSERT(walkers + 1 == 2), R"(assert_test\.cpp:[0-9]+: internal fault: QV_ASSERT\(walkers \+ 1 == 2\) failed)");
  QV_ASSERT(walkers == 2);  // a check that holds costs nothing but its test
}
#endif

TEST(Assert, OffEvaluatesNothing) {
  int evaluated = 0;
  EXPECT_TRUE(assert_evaluates_when_off(evaluated));
  EXPECT_EQ(evaluated, 0);
}

}  // namespace
