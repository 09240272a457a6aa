#include "engine/audio/LowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Coefficients are worked out again every this many samples while gliding.
constexpr int kUpdateEvery = 16;
// Time constant of the glide: short enough that a 0.1 s ramp is followed,
// long enough that a jump of the cutoff is a sweep rather than a step.
constexpr float kGlideSeconds = 0.008f;
// Butterworth: flat pass band, no resonant bump at the cutoff.
const float kDamping = std::sqrt(2.0f);

}  // namespace

LowPassFilter::LowPassFilter(int sampleRate, float cutoffHz)
    : sampleRate_(std::max(sampleRate, 1)),
      target_(held(cutoffHz)),
      current_(target_),
      glide_(1.0f - std::exp(-static_cast<float>(kUpdateEvery) /
                             (kGlideSeconds * static_cast<float>(sampleRate_)))) {
  updateCoefficients();
}

float LowPassFilter::held(float hz) const {
  return std::clamp(hz, 10.0f, 0.45f * static_cast<float>(sampleRate_));
}

void LowPassFilter::setCutoff(float hz) {
  if (std::isnan(hz)) return;
  target_ = held(hz);
}

void LowPassFilter::jumpTo(float hz) {
  if (std::isnan(hz)) return;
  target_ = current_ = held(hz);
  updateCoefficients();
}

void LowPassFilter::reset() {
  ic1_ = ic2_ = 0.0f;
}

void LowPassFilter::updateCoefficients() {
  const float g = std::tan(kPi * current_ / static_cast<float>(sampleRate_));
  a1_ = 1.0f / (1.0f + g * (g + kDamping));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

float LowPassFilter::process(float x) {
  if (--untilUpdate_ <= 0) {
    untilUpdate_ = kUpdateEvery;
    if (current_ != target_) {
      // In octaves, so 500 -> 22000 Hz takes as long as 22000 -> 500 Hz.
      current_ *= std::pow(target_ / current_, glide_);
      if (std::fabs(current_ - target_) < 0.001f * target_) current_ = target_;
      updateCoefficients();
    }
  }
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return v2;
}

}  // namespace engine
