#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A window is late when its 90th percentile frame misses the period: one
// slow frame in thirty (a load, a collection) does not cost resolution.
constexpr double kLateLoad = 1.0;
// A raise is taken when the frames, grown by the larger picture (pixel work
// goes with the area), would still leave this much of the period free.
constexpr double kRoomyLoad = 0.8;
// A raise taken back within this many windows counts as a failed one: the
// next raise waits twice as long.
constexpr int kFailedRaiseWindows = 6;
// A frame this far over the period (20 ms at 60 fps) shows as a hitch; the
// second such frame in a window lowers the scale at once. One alone (a
// collection, the machine busy elsewhere) does not.
constexpr double kMissedLoad = 1.2;
constexpr int kMissedToStep = 2;

double percentile90(std::vector<double>& loads) {
  const auto at = loads.begin() + static_cast<std::ptrdiff_t>(loads.size() * 9 / 10);
  std::nth_element(loads.begin(), at, loads.end());
  return *at;
}

}  // namespace

RenderScaleController::RenderScaleController(RenderScaleLimits limits) : limits_(limits) {
  limits_.floor = std::clamp(limits_.floor, 0.05f, 1.0f);
  limits_.ceiling = std::clamp(limits_.ceiling, limits_.floor, 1.0f);
  limits_.step = std::max(limits_.step, 0.01f);
  scale_ = limits_.ceiling;
  window_.reserve(kWindowFrames);
}

void RenderScaleController::change(float to) {
  // Kept to whole hundredths: steps summed in floats drift.
  scale_ = std::clamp(std::round(to * 100.0f) / 100.0f, limits_.floor, limits_.ceiling);
  roomyWindows_ = 0;
}

void RenderScaleController::startWindow() {
  window_.clear();
  windowSeconds_ = 0.0;
  missedFrames_ = 0;
}

bool RenderScaleController::stepDown() {
  if (scale_ <= limits_.floor) return false;
  if (windowsSinceRaise_ >= 0 && windowsSinceRaise_ <= kFailedRaiseWindows)
    raiseWait_ = std::min(raiseWait_ * 2, kMaxRaiseWaitWindows);
  windowsSinceRaise_ = -1;
  const float before = scale_;
  change(scale_ - limits_.step);
  return scale_ != before;
}

bool RenderScaleController::expectHeavyFrames(bool heavy) {
  const bool starting = heavy && !braced_;
  braced_ = heavy;
  if (!starting) return false;
  // The frames judged so far were drawn at the old scale and lighter work.
  startWindow();
  return stepDown();
}

bool RenderScaleController::observe(double busySeconds, double periodSeconds, bool bringingUp) {
  if (bringingUp || !(periodSeconds > 0.0) || !std::isfinite(busySeconds)) return false;
  const double frameLoad = std::max(busySeconds, 0.0) / periodSeconds;
  window_.push_back(frameLoad);
  windowSeconds_ += std::max(busySeconds, periodSeconds);
  if (frameLoad > kMissedLoad && ++missedFrames_ >= kMissedToStep) {
    startWindow();
    if (windowsSinceRaise_ >= 0) ++windowsSinceRaise_;
    return stepDown();
  }
  const int frames = static_cast<int>(window_.size());
  if (frames < kWindowFrames && (frames < kMinWindowFrames || windowSeconds_ < kWindowSeconds)) return false;
  const double load = percentile90(window_);
  startWindow();
  if (windowsSinceRaise_ >= 0) ++windowsSinceRaise_;

  const float before = scale_;
  if (load > kLateLoad) return stepDown();
  if (braced_) {
    roomyWindows_ = 0;
    return false;
  }
  if (scale_ >= limits_.ceiling) {
    roomyWindows_ = 0;
    return false;
  }
  const float next = std::min(scale_ + limits_.step, limits_.ceiling);
  const double grown = static_cast<double>(next / scale_);
  if (load * grown * grown >= kRoomyLoad) {
    roomyWindows_ = 0;
    return false;
  }
  if (++roomyWindows_ < raiseWait_) return false;
  // A raise that holds for a while earns back the short wait.
  if (windowsSinceRaise_ > kFailedRaiseWindows) raiseWait_ = kRaiseWaitWindows;
  windowsSinceRaise_ = 0;
  change(next);
  return scale_ != before;
}

}  // namespace engine
