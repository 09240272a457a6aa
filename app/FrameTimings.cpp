/*
 * Gathers frame and render part durations and, once a period has passed, boils them down to one
 * line of medians. add() stores the samples and calls line() when the time is up; line() reorders
 * the sample vectors, which add() empties straight afterwards.
 */
#include "app/FrameTimings.h"

#include <algorithm>
#include <cstdio>

namespace app {
namespace {

// The vector must not be empty, and its order is changed. An even count gives the upper of the two
// middle values: 4, 1, 3, 2 gives 3.
double median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

std::string milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

}  // namespace

std::string FrameTimings::add(double now, double frameMs, const engine::RenderPartTime* parts, int partCount,
                              bool gpuTimed) {
  // A negative started_ means no period is open, so `now` must not be negative.
  if (started_ < 0.0) started_ = now;
  frames_.push_back(frameMs);
  gpuTimed_ = gpuTimed;
  for (int i = 0; i < partCount; ++i) {
    if (!parts[i].label) continue;
    auto found = std::find_if(parts_.begin(), parts_.end(),
                              [&](const Samples& samples) { return samples.label == parts[i].label; });
    if (found == parts_.end()) found = parts_.insert(parts_.end(), Samples{parts[i].label, {}});
    found->ms.push_back(parts[i].ms);
  }
  if (now - started_ < period_) return "";
  std::string text = line();
  // The next period begins with the next frame's time, not with this one's.
  started_ = -1.0;
  frames_.clear();
  // The labels stay, in their order; only their samples go.
  for (Samples& samples : parts_) samples.ms.clear();
  return text;
}

std::string FrameTimings::line() {
  std::string text = "frame timings, medians of " + std::to_string(frames_.size()) + " frames: frame " +
                     milliseconds(median(frames_));
  bool any = false;
  for (Samples& samples : parts_) {
    // A kept label may have no samples this period, and median() needs at least one.
    if (samples.ms.empty()) continue;
    text +=
        std::string(any ? ", " : "; render parts (") + samples.label + " " + milliseconds(median(samples.ms));
    any = true;
  }
  if (any) text += gpuTimed_ ? "; GPU timer queries)" : "; CPU time issuing them)";
  return text;
}

}  // namespace app
