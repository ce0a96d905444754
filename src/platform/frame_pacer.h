// Paces a frame loop whose swap may not wait for the display: after each frame it
// says until when to sleep so frames come at most once per period.
#pragma once
#include <chrono>
#include <optional>

namespace qv {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  FramePacer(Clock::duration period, Clock::time_point start) : period_(period), due_(start) {}

  // Called when a frame has been swapped at `now`: the time to sleep until, or nothing
  // when the frame is already late. A frame far behind (a slow frame, or a swap that
  // waited for vsync) starts the count again from now, so the loop never races to
  // catch up on frames it missed.
  std::optional<Clock::time_point> after_frame(Clock::time_point now) {
    due_ += period_;
    if (due_ > now) return due_;
    if (now - due_ > period_) due_ = now;
    return std::nullopt;
  }
  Clock::duration period() const { return period_; }

 private:
  Clock::duration period_;
  Clock::time_point due_;
};

}  // namespace qv
