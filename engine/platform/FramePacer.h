// Keeps the game loop at a target frame rate where vsync does not: sleeps
// until shortly before the deadline (as far before it as its sleeps have
// been waking late) and yields the last moment, on the steady clock. Reports
// the real time each frame took. Standard library only; no threads of its own.
// A loop that the display calls once per refresh (the browser's animation
// frames) cannot sleep: it asks frameDue() and skips the refreshes that come
// too early instead.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // The clock and the sleep; a test hands in its own, the game uses the real ones.
  struct TimeSource {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::duration)> sleep;
  };

  explicit FramePacer(int targetFrameRate = 60);
  FramePacer(int targetFrameRate, TimeSource time);

  // 0 or less: no cap (the frame ends as soon as it is done).
  void setTargetFrameRate(int framesPerSecond);
  int targetFrameRate() const { return targetFrameRate_; }

  // Call once per frame after presenting it: waits until the frame's slot
  // has passed, then returns the seconds since the previous call (since
  // construction for the first).
  float endFrame();

  // For a loop driven by the display: whether the current frame's slot has
  // come, give or take a quarter of a period, since refreshes arrive with a
  // little jitter (always true without a cap).
  bool frameDue() const;
  // Ends a frame without waiting; the seconds since the previous frame.
  float endFrameNow();

 private:
  TimeSource time_;
  int targetFrameRate_;
  Clock::duration period_{};
  Clock::time_point deadline_;
  Clock::time_point lastFrame_;
  Clock::duration overshoot_;  // how late the sleeps have been waking

  void waitUntil(Clock::time_point deadline);
};

}  // namespace engine
