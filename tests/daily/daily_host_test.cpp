// The daily's hooks, as the root calls them through a night, run against a
// fake host without the root; none of them may start a run on its own.
#include <gtest/gtest.h>

#include "daily/daily.h"

namespace qv {
namespace {

struct FakeDailyHost : DailyHost {};

TEST(DailyHost, TheHooksRunAgainstAFakeHost) {
  FakeDailyHost host;
  Daily daily;
  daily.init(host);
  daily.open(host);
  daily.press(host, Daily::ENTER.center());
  daily.start(host, false);
  for (int i = 0; i < 3; ++i) {
    daily.capture(host);
    daily.step(host, 1.0 / 60.0);
  }
  daily.back(host);
  daily.leave(host);
  EXPECT_FALSE(daily.active);
  EXPECT_FALSE(daily.busy);
  EXPECT_EQ(daily.flash, 0.0);
}

}  // namespace
}  // namespace qv
