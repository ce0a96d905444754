#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, SleepsOutTheRestOfEachFrameAndNeverRacesToCatchUp) {
  const Clock::time_point t0{};
  FramePacer pacer(16ms, t0);
  // Quick frames sleep until their slot, so frames come once a period.
  EXPECT_EQ(pacer.after_frame(t0 + 2ms), t0 + 16ms);
  EXPECT_EQ(pacer.after_frame(t0 + 18ms), t0 + 32ms);
  // A frame a little late does not sleep, and the next one is due on the old grid.
  EXPECT_EQ(pacer.after_frame(t0 + 50ms), std::nullopt);
  EXPECT_EQ(pacer.after_frame(t0 + 52ms), t0 + 64ms);
  // A frame far behind (or a swap that waited for vsync) counts again from now:
  // the frames after it are paced, not rushed out to make up for lost time.
  EXPECT_EQ(pacer.after_frame(t0 + 200ms), std::nullopt);
  EXPECT_EQ(pacer.after_frame(t0 + 201ms), t0 + 216ms);
  EXPECT_EQ(pacer.after_frame(t0 + 217ms), t0 + 232ms);
}

}  // namespace
}  // namespace qv
