// A two-pole low-pass (the bilinear-transform biquad, Butterworth, -12 dB
// per octave above the cutoff) for a stream of samples whose cutoff moves
// while it plays. The cutoff glides to a new value over a few milliseconds
// and the coefficients follow every few samples, so a sweep never zippers;
// the state-variable form keeps the moving filter free of clicks.
// Standard library only.
#pragma once

namespace engine {

class LowPassFilter {
 public:
  explicit LowPassFilter(int sampleRate, float cutoffHz = 22000.0f);

  // The cutoff to glide to; not a number is ignored, the rest is held
  // between 10 Hz and just below Nyquist.
  void setCutoff(float hz);
  // Skips the glide: the next sample already uses `hz`.
  void jumpTo(float hz);
  void reset();  // forgets the signal, keeps the cutoff

  float process(float x);

  float cutoff() const { return current_; }
  float target() const { return target_; }

 private:
  float held(float hz) const;
  void updateCoefficients();

  int sampleRate_;
  float target_;
  float current_;
  float glide_;  // share of the way to the target per coefficient update
  int untilUpdate_ = 0;
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

}  // namespace engine
