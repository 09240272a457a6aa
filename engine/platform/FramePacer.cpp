#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {
namespace {

using std::chrono::microseconds;
using Duration = FramePacer::Clock::duration;

// How late a sleep wakes depends on the system: tens of microseconds on
// Linux, a millisecond or more elsewhere. The pacer starts by assuming the
// worse and learns the real figure from its own sleeps.
constexpr Duration kFirstOvershoot = microseconds(1000);
// One descheduled sleep must not teach the pacer to stay awake for long.
constexpr Duration kMaxOvershoot = microseconds(2000);
// Shorter sleeps cost more in wake-up latency than they save.
constexpr Duration kShortestSleep = microseconds(50);

}  // namespace

FramePacer::FramePacer(int targetFrameRate)
    : FramePacer(targetFrameRate,
                 {[] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); }}) {}

FramePacer::FramePacer(int targetFrameRate, TimeSource time)
    : time_(std::move(time)), targetFrameRate_(0), overshoot_(kFirstOvershoot) {
  setTargetFrameRate(targetFrameRate);
  lastFrame_ = time_.now();
  deadline_ = lastFrame_ + period_;
}

void FramePacer::setTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  period_ =
      targetFrameRate_ > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate_))
          : Clock::duration::zero();
}

void FramePacer::waitUntil(Clock::time_point deadline) {
  const Clock::time_point before = time_.now();
  const Clock::duration asked = deadline - before - overshoot_;
  if (asked >= kShortestSleep) {
    time_.sleep(asked);
    const Clock::duration late = std::max(time_.now() - before - asked, Clock::duration::zero());
    // A later wake counts at once; an earlier one lowers the figure slowly,
    // so one lucky sleep does not make the next frame late.
    overshoot_ = late > overshoot_ ? std::min(late, kMaxOvershoot) : overshoot_ - (overshoot_ - late) / 8;
  }
  // The last few tens of microseconds: give the core to other threads (the
  // GL driver's) until the deadline.
  while (time_.now() < deadline) std::this_thread::yield();
}

float FramePacer::endFrame() {
  if (targetFrameRate_ > 0) waitUntil(deadline_);
  return endFrameNow();
}

bool FramePacer::frameDue() const {
  return targetFrameRate_ <= 0 || time_.now() >= deadline_ - period_ / 4;
}

float FramePacer::endFrameNow() {
  const Clock::time_point end = time_.now();
  const float delta = std::chrono::duration<float>(end - lastFrame_).count();
  lastFrame_ = end;
  // A frame that ran long starts the schedule afresh instead of rushing the
  // next frames to catch up.
  deadline_ = (end - deadline_ > period_) ? end + period_ : deadline_ + period_;
  return delta;
}

}  // namespace engine
