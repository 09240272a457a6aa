#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {
namespace {

// Sleeps overshoot by up to a millisecond or two on most systems; the rest
// of the wait is spent spinning so the frame ends on time.
constexpr auto kSpinMargin = std::chrono::microseconds(1500);

}  // namespace

FramePacer::FramePacer(int targetFrameRate)
    : FramePacer(targetFrameRate, {[] { return Clock::now(); },
                                   [](Clock::duration d) { std::this_thread::sleep_for(d); }}) {}

FramePacer::FramePacer(int targetFrameRate, TimeSource time) : time_(std::move(time)), targetFrameRate_(0) {
  setTargetFrameRate(targetFrameRate);
  lastFrame_ = time_.now();
  deadline_ = lastFrame_ + period_;
}

void FramePacer::setTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  period_ = targetFrameRate_ > 0
                ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate_))
                : Clock::duration::zero();
}

float FramePacer::endFrame() {
  if (targetFrameRate_ > 0) {
    const Clock::time_point now = time_.now();
    if (deadline_ - now > kSpinMargin) time_.sleep(deadline_ - now - kSpinMargin);
    while (time_.now() < deadline_) {
    }
  }
  const Clock::time_point end = time_.now();
  const float delta = std::chrono::duration<float>(end - lastFrame_).count();
  lastFrame_ = end;
  // A frame that ran long starts the schedule afresh instead of rushing the
  // next frames to catch up.
  deadline_ = (end - deadline_ > period_) ? end + period_ : deadline_ + period_;
  return delta;
}

}  // namespace engine
