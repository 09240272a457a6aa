/*
 * Makes and shapes samples. The noise, oscillators and filters work one sample per call and carry
 * state to the next, so calls must run in playing order. The clip functions work in place:
 * addPartial mixes onto what is there, closeLoop alone changes the length, and setLoudness takes
 * its scale from loudestRms.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {

// The polyBLEP residual that rounds off a step at phase 0 over one sample.
double blep(double t, double dt) {
  // In the sample after the wrap the result climbs from -1 to 0; in the one before it, from 0 to
  // 1. Subtracted from a saw, this makes both sides meet at 0 instead of jumping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

// Xorshift never turns a nonzero state into zero, where it would stick, so the constructor
// replaces a zero seed. The top 24 bits fit a float exactly, which keeps the result below 1.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

double Oscillator::advance(float hz, int sampleRate) {
  const double dt = static_cast<double>(hz) / sampleRate;
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return dt;
}

float Oscillator::saw(float hz, int sampleRate) {
  const double at = phase_;
  const double dt = advance(hz, sampleRate);
  return static_cast<float>(2.0 * at - 1.0 - blep(at, dt));
}

float Oscillator::pulse(float hz, float width, int sampleRate) {
  const double at = phase_;
  const double dt = advance(hz, sampleRate);
  // With a width of 0.25 the output is -0.75 for the first quarter of the cycle and 0.25 for the
  // rest, so the wave averages zero.
  double shifted = at + (1.0 - width);
  shifted -= std::floor(shifted);
  // A pulse is the difference of two saws a width apart.
  const double a = 2.0 * at - 1.0 - blep(at, dt);
  const double b = 2.0 * shifted - 1.0 - blep(shifted, dt);
  return static_cast<float>(0.5 * (a - b));
}

void OnePole::setCutoff(float hz, int sampleRate) {
  coefficient_ = 1.0f - std::exp(-2.0f * kPi * hz / static_cast<float>(sampleRate));
}

void StateVariableFilter::set(float cutoffHz, float resonance, int sampleRate) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops just
  // short of it.
  const float nyquistSafe = std::min(cutoffHz, 0.49f * static_cast<float>(sampleRate));
  g_ = std::tan(kPi * nyquistSafe / static_cast<float>(sampleRate));
  k_ = 1.0f / std::max(resonance, 0.05f);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

StateVariableFilter::Out StateVariableFilter::process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Trapezoidal step: each new state is twice the output less the old state, so both outputs must
  // be worked out from the old states first.
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

float attackDecay(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
  return std::exp(-(t - attack) / decay);
}

void addPartial(std::vector<float>& out, float rate, float start, float hz, float attack, float decay,
                float level) {
  if (level == 0.0f || decay <= 0.0f) return;
  const double dt = 1.0 / rate;
  const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(static_cast<double>(start) * rate)));
  const double step = 2.0 * kPi * hz * dt;
  const double stepCos = std::cos(step), stepSin = std::sin(step);
  const double fall = std::exp(-dt / decay);
  double c = 0.0, s = 0.0, envelope = 0.0;
  bool decaying = false;
  for (std::size_t i = first; i < out.size(); ++i) {
    const std::size_t k = i - first;
    // Exact every 1024 samples, so the recurrences never drift audibly.
    if (k % 1024 == 0) {
      const double t = static_cast<double>(i) * dt - start;
      c = std::cos(2.0 * kPi * hz * t);
      s = std::sin(2.0 * kPi * hz * t);
      if (decaying) envelope = std::exp(-(t - attack) / decay);
    } else {
      const double rotated = s * stepCos + c * stepSin;
      c = c * stepCos - s * stepSin;
      s = rotated;
    }
    const double t = static_cast<double>(i) * dt - start;
    if (t < attack) {
      envelope = 0.5 - 0.5 * std::cos(kPi * t / attack);
    } else if (!decaying) {
      decaying = true;
      envelope = std::exp(-(t - attack) / decay);
    } else if (k % 1024 != 0) {
      // Skipped where the envelope was just computed exactly, or that sample would fall twice.
      envelope *= fall;
    }
    // Tested only once decaying, since the attack itself starts from 0. The limit is passed about
    // 11.5 decay times after the attack: 2.3 s for a decay of 0.2.
    if (decaying && envelope < 1e-5) return;
    out[i] += static_cast<float>(level * envelope * s);
  }
}

void closeLoop(std::vector<float>& samples, std::size_t overlap) {
  if (overlap == 0 || overlap >= samples.size()) return;
  const std::size_t length = samples.size() - overlap;
  for (std::size_t i = 0; i < overlap; ++i) {
    // The first sample is almost all run-on, which followed the new last sample, and the squared
    // weights add up to 1 throughout.
    const float w = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
    const float head = std::sin(0.5f * kPi * w);
    const float tail = std::cos(0.5f * kPi * w);
    samples[i] = samples[i] * head + samples[length + i] * tail;
  }
  samples.resize(length);
}

void fadeEdges(std::vector<float>& samples, std::size_t fadeIn, std::size_t fadeOut) {
  const std::size_t n = samples.size();
  for (std::size_t i = 0; i < fadeIn && i < n; ++i)
    samples[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeIn));
  for (std::size_t i = 0; i < fadeOut && i < n; ++i)
    samples[n - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeOut));
}

void normalize(std::vector<float>& samples, float peak) {
  float largest = 0.0f;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  if (largest <= 0.0f) return;
  const float scale = peak / largest;
  for (float& s : samples) s *= scale;
}

float loudestRms(const std::vector<float>& samples, std::size_t window) {
  if (samples.empty()) return 0.0f;
  window = std::clamp<std::size_t>(window, 1, samples.size());
  double sum = 0.0, best = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
    if (i >= window) sum -= static_cast<double>(samples[i - window]) * samples[i - window];
    // Only full windows count: for 0, 3, 4, 0 and a window of 2 the sums are 9, 25 and 16.
    if (i + 1 >= window) best = std::max(best, sum);
  }
  return static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(window)));
}

void setLoudness(std::vector<float>& samples, float rms, std::size_t window, float ceiling) {
  const float now = loudestRms(samples, window);
  if (now <= 0.0f) return;
  const float scale = rms / now;
  // Linear up to half the ceiling, then a tanh knee that never reaches it.
  const float knee = 0.5f * ceiling;
  for (float& s : samples) {
    const float x = s * scale;
    const float magnitude = std::fabs(x);
    // The tanh has slope 1 at the knee, so the curve joins without a corner. With a ceiling of
    // 0.8, a scaled sample of 0.8 comes out near 0.70.
    s = magnitude <= knee ? x : std::copysign(knee + knee * std::tanh((magnitude - knee) / knee), x);
  }
}

std::int16_t toPcm16(float sample) {
  const float clamped = std::clamp(sample, -1.0f, 1.0f);
  // Scaling by 32767 keeps both ends in range: -1 becomes -32767.
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace engine::synth
