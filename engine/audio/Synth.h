// Building blocks for sounds made in code: a seeded noise source, band-limited
// oscillators, filters, envelopes and loop shaping. Deterministic: the same
// calls give the same samples, run after run. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

inline constexpr float kPi = 3.14159265358979f;

// White noise in [-1, 1) from a small xorshift generator.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
  float next();
  float range(float low, float high) { return low + (high - low) * (next() * 0.5f + 0.5f); }

 private:
  std::uint32_t state_;
};

// A phase accumulator that gives band-limited (polyBLEP) saw and
// pulse waves, so low hums stay free of aliasing fizz.
class Oscillator {
 public:
  explicit Oscillator(float startPhase = 0.0f) : phase_(startPhase) {}
  float saw(float hz, int sampleRate);
  float pulse(float hz, float width, int sampleRate);

 private:
  double advance(float hz, int sampleRate);
  double phase_;
};

// One-pole low-pass (6 dB per octave): the gentlest smoothing.
class OnePole {
 public:
  void setCutoff(float hz, int sampleRate);
  float lowPass(float x) {
    state_ += coefficient_ * (x - state_);
    return state_;
  }

 private:
  float coefficient_ = 1.0f;
  float state_ = 0.0f;
};

// State-variable filter (trapezoidal form, stable up to Nyquist); low, band
// and high outputs at once. `resonance` 0.5 is flat, higher rings.
class StateVariableFilter {
 public:
  struct Out {
    float low, band, high;
  };
  void set(float cutoffHz, float resonance, int sampleRate);
  Out process(float x);

 private:
  float g_ = 0.0f, k_ = 2.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// 0 -> 1 over `attack` seconds (raised cosine), then exponential decay with
// time constant `decay`.
float attackDecay(float t, float attack, float decay);
// Adds level * attackDecay(t - start, attack, decay) * sin(2 pi hz (t - start))
// to `out` (sample i at time i / rate), until the ring has died away below
// a hundred-thousandth of `level`: one ringing partial of a bell or of glass.
// The sine and the decay run as recurrences, so a clip of many partials
// costs a few multiplications per sample each, not a sine and an exp.
void addPartial(std::vector<float>& out, float rate, float start, float hz, float attack, float decay,
                float level);

// `samples` holds a loop of length size() - overlap followed by `overlap`
// samples of run-on; blends the run-on into the head (equal power) and cuts
// it, so the last sample flows into the first.
void closeLoop(std::vector<float>& samples, std::size_t overlap);
// Short raised-cosine fades at the ends of a one-shot so it never clicks.
void fadeEdges(std::vector<float>& samples, std::size_t fadeIn, std::size_t fadeOut);
// Scales so the largest magnitude is `peak` (silence stays silence).
void normalize(std::vector<float>& samples, float peak);
// The RMS of the loudest stretch of `window` samples (the whole clip if it
// is shorter): how loud a short sound is heard, unlike its peak.
float loudestRms(const std::vector<float>& samples, std::size_t window);
// Scales so the loudest `window` samples have an RMS of `rms`; peaks that
// would pass `ceiling` are rounded off (soft clipping) instead.
void setLoudness(std::vector<float>& samples, float rms, std::size_t window, float ceiling);

std::int16_t toPcm16(float sample);

}  // namespace engine::synth
