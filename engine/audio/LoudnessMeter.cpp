#include "engine/audio/LoudnessMeter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The two analog filters the standard's 48 kHz coefficients come from, so
// the weighting is the same at any rate (the bilinear transform, prewarped
// at each filter's own frequency).
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

// The gates and the offset that makes a 1 kHz sine read its level in LUFS.
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
constexpr double kOffset = -0.691;
constexpr std::size_t kStepsPerBlock = 4;  // 400 ms blocks every 100 ms

// The oversampler: four phases of a Kaiser-windowed sinc, this many input
// samples each. Flat within 0.01 dB to a third of the sample rate and
// within 0.2 dB to 0.4 of it, which holds everything the game's sounds put
// there.
constexpr std::size_t kPhases = 4;
constexpr std::size_t kHalfTaps = 8;
constexpr double kKaiserBeta = 6.0;

// The modified Bessel function I0, by its series.
double besselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

double loudnessOf(double power) {
  return power > 0.0 ? kOffset + 10.0 * std::log10(power) : LoudnessMeter::kSilent;
}

double decibels(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : LoudnessMeter::kSilent;
}

}  // namespace

std::array<Biquad, 2> kWeighting(int sampleRate) {
  const double rate = static_cast<double>(sampleRate);
  Biquad shelf;
  {
    const double k = std::tan(kPi * kShelfHz / rate);
    const double vh = std::pow(10.0, kShelfGainDb / 20.0);
    const double vb = std::pow(vh, kShelfBandExponent);
    const double a0 = 1.0 + k / kShelfQ + k * k;
    shelf.b0 = (vh + vb * k / kShelfQ + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / kShelfQ + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / kShelfQ + k * k) / a0;
  }
  Biquad highPass;
  {
    const double k = std::tan(kPi * kHighPassHz / rate);
    const double a0 = 1.0 + k / kHighPassQ + k * k;
    highPass.b0 = 1.0;
    highPass.b1 = -2.0;
    highPass.b2 = 1.0;
    highPass.a1 = 2.0 * (k * k - 1.0) / a0;
    highPass.a2 = (1.0 - k / kHighPassQ + k * k) / a0;
  }
  return {shelf, highPass};
}

LoudnessMeter::LoudnessMeter(int sampleRate, int channels)
    : sampleRate_(sampleRate),
      weighting_(kWeighting(sampleRate)),
      channels_(static_cast<std::size_t>(std::max(channels, 1))),
      stepFrames_(static_cast<std::size_t>(std::max(sampleRate / 10, 1))) {
  assert(sampleRate > 0 && channels > 0 && "a meter needs a rate and a channel");
  // taps_[phase * tapsPerPhase_ + j] weighs the j-th oldest sample of the
  // oversampler's window.
  const std::size_t length = 2 * kHalfTaps * kPhases;  // the sinc's taps run 0..length
  tapsPerPhase_ = 2 * kHalfTaps + 1;
  taps_.assign(kPhases * tapsPerPhase_, 0.0f);
  for (std::size_t phase = 0; phase < kPhases; ++phase) {
    std::vector<double> phaseTaps(tapsPerPhase_, 0.0);
    double sum = 0.0;
    for (std::size_t j = 0; j < tapsPerPhase_; ++j) {
      const std::size_t k = phase + kPhases * j;
      if (k > length) break;
      const double x = (static_cast<double>(k) - static_cast<double>(length) / 2.0) / kPhases;
      const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
      const double r = 2.0 * static_cast<double>(k) / static_cast<double>(length) - 1.0;
      const double window =
          besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(kKaiserBeta);
      phaseTaps[j] = sinc * window;
      sum += phaseTaps[j];
    }
    // Each phase passes a steady level unchanged; tap j of the sinc meets
    // the sample j before the newest, so the window's oldest comes last.
    for (std::size_t j = 0; j < tapsPerPhase_; ++j)
      taps_[phase * tapsPerPhase_ + (tapsPerPhase_ - 1 - j)] = static_cast<float>(phaseTaps[j] / sum);
  }
  // Twice the window, each sample written twice, so the window is always
  // one run of memory.
  for (Channel& channel : channels_) channel.history.assign(2 * tapsPerPhase_, 0.0f);
}

// The per-sample work is written out in one place: a minute of stereo is
// five million samples, and debug builds call every small helper for real.
void LoudnessMeter::oversample(Channel& channel, float x) {
  float* history = channel.history.data();
  const std::size_t n = tapsPerPhase_;
  history[channel.next] = x;
  history[channel.next + n] = x;
  channel.next = channel.next + 1 == n ? 0 : channel.next + 1;
  const float* window = history + channel.next;  // oldest first, newest last
  const float* taps = taps_.data();
  float peak = 0.0f;
  for (std::size_t phase = 0; phase < kPhases; ++phase, taps += n) {
    float y = 0.0f;
    for (std::size_t j = 0; j < n; ++j) y += taps[j] * window[j];
    if (y < 0.0f) y = -y;
    if (y > peak) peak = y;
  }
  if (peak > truePeak_) truePeak_ = peak;
}

void LoudnessMeter::endStep() {
  double energy = 0.0;
  for (Channel& channel : channels_) {
    energy += channel.energy;  // every channel weighs 1
    channel.energy = 0.0;
  }
  steps_.push_back(energy);
  if (steps_.size() < kStepsPerBlock) return;
  double block = 0.0;
  for (std::size_t i = steps_.size() - kStepsPerBlock; i < steps_.size(); ++i) block += steps_[i];
  blocks_.push_back(block / static_cast<double>(kStepsPerBlock * stepFrames_));
}

void LoudnessMeter::add(const float* interleaved, std::size_t frames) {
  const std::size_t count = channels_.size();
  const Biquad& f = weighting_[0];
  const Biquad& g = weighting_[1];
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (std::size_t c = 0; c < count; ++c) {
      const float x = interleaved[frame * count + c];
      Channel& channel = channels_[c];
      SectionState& a = channel.sections[0];
      const double shelved = f.b0 * x + f.b1 * a.x1 + f.b2 * a.x2 - f.a1 * a.y1 - f.a2 * a.y2;
      a.x2 = a.x1;
      a.x1 = x;
      a.y2 = a.y1;
      a.y1 = shelved;
      SectionState& b = channel.sections[1];
      const double weighted = g.b0 * shelved + g.b1 * b.x1 + g.b2 * b.x2 - g.a1 * b.y1 - g.a2 * b.y2;
      b.x2 = b.x1;
      b.x1 = shelved;
      b.y2 = b.y1;
      b.y1 = weighted;
      channel.energy += weighted * weighted;
      const double magnitude = x < 0.0f ? -x : x;
      if (magnitude > samplePeak_) samplePeak_ = magnitude;
      oversample(channel, x);
    }
    ++frames_;
    if (++inStep_ == stepFrames_) {
      inStep_ = 0;
      endStep();
    }
  }
}

double LoudnessMeter::integratedLufs() const {
  auto meanAbove = [this](double gate) {
    double sum = 0.0;
    std::size_t count = 0;
    for (double block : blocks_)
      if (loudnessOf(block) > gate) {
        sum += block;
        ++count;
      }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
  };
  const double ungated = meanAbove(kAbsoluteGate);
  if (ungated <= 0.0) return kSilent;
  const double gate = std::max(kAbsoluteGate, loudnessOf(ungated) + kRelativeGate);
  return loudnessOf(meanAbove(gate));
}

double LoudnessMeter::truePeakDb() const {
  return decibels(truePeak_);
}

double LoudnessMeter::samplePeakDb() const {
  return decibels(samplePeak_);
}

double LoudnessMeter::seconds() const {
  return static_cast<double>(frames_) / sampleRate_;
}

}  // namespace engine
