// The loudness of rendered sound as broadcasters measure it (ITU-R BS.1770,
// EBU R128): each channel K-weighted (a high shelf of about +4 dB above
// 1.5 kHz, as the head hears, then a high-pass at 38 Hz), its mean square
// taken over 400 ms blocks that start every 100 ms, and the integrated
// loudness gated twice: blocks below -70 LUFS are dropped, then blocks more
// than 10 LU below the loudness of the rest. Every channel counts once
// (left and right; there is no surround here), so the same sine in both
// channels of a stereo stream reads 3.01 dB louder than in one of them.
// The true peak is read on the signal oversampled four times, so a peak
// that falls between two samples is not missed.
// Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// One biquad section: y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2].
struct Biquad {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The K-weighting at `sampleRate`: the shelf, then the high-pass.
std::array<Biquad, 2> kWeighting(int sampleRate);

class LoudnessMeter {
 public:
  // What integratedLufs() reads when no block passes the gates (silence, or
  // less than 400 ms of sound).
  static constexpr double kSilent = -200.0;

  LoudnessMeter(int sampleRate, int channels);

  // `frames` frames of interleaved samples, 1.0 at full scale.
  void add(const float* interleaved, std::size_t frames);

  double integratedLufs() const;
  // dBTP; kSilent before any sound.
  double truePeakDb() const;
  // The largest sample as it stands, in dBFS.
  double samplePeakDb() const;
  double seconds() const;

 private:
  struct SectionState {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  };
  struct Channel {
    std::array<SectionState, 2> sections;
    std::vector<float> history;  // the oversampler's window, twice over
    std::size_t next = 0;
    double energy = 0.0;  // K-weighted, of the 100 ms step being gathered
  };

  void oversample(Channel& channel, float x);
  void endStep();

  int sampleRate_;
  std::array<Biquad, 2> weighting_;
  std::vector<Channel> channels_;
  std::vector<float> taps_;  // the oversampling filter, phase after phase
  std::size_t tapsPerPhase_ = 0;
  std::size_t stepFrames_;
  std::size_t inStep_ = 0;
  std::size_t frames_ = 0;
  std::vector<double> steps_;   // summed channel energy of each whole 100 ms step
  std::vector<double> blocks_;  // mean square power of each 400 ms block
  double truePeak_ = 0.0;
  double samplePeak_ = 0.0;
};

}  // namespace engine
