// The loudness meter against the signals whose readings the broadcast
// standards give: the K-weighting's published 48 kHz coefficients, sines
// at known levels (a 1 kHz sine at -20 dBFS in both channels reads
// -20.0 LUFS, in one channel 3.01 dB less), the gating cases of EBU's
// meter tests, and true peaks that fall between samples.
#include "engine/audio/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A stretch of sine at `dbfs` (its peak), in the chosen channels.
struct Tone {
  double seconds;
  double dbfs;  // below -300: silence
  double hz = 1000.0;
  double phaseDegrees = 0.0;
  bool left = true, right = true;
  double fadeIn = 0.0;  // seconds; a sine that starts at once rings in the oversampler
};

struct Played {
  double lufs, truePeak, samplePeak;
};

// Fed in 1/60 s pieces, as the game renders its sound.
Played play(int rate, int channels, const std::vector<Tone>& tones) {
  LoudnessMeter meter(rate, channels);
  std::vector<float> samples;
  for (const Tone& tone : tones) {
    const double amplitude = tone.dbfs < -300.0 ? 0.0 : std::pow(10.0, tone.dbfs / 20.0);
    const auto frames = static_cast<std::size_t>(std::lround(tone.seconds * rate));
    for (std::size_t i = 0; i < frames; ++i) {
      const double fade = std::min(1.0, static_cast<double>(i) / rate / std::max(tone.fadeIn, 1e-9));
      const double x =
          fade * amplitude *
          std::sin(2.0 * kPi * tone.hz * static_cast<double>(i) / rate + tone.phaseDegrees * kPi / 180.0);
      if (channels == 1) {
        samples.push_back(static_cast<float>(x));
      } else {
        samples.push_back(tone.left ? static_cast<float>(x) : 0.0f);
        samples.push_back(tone.right ? static_cast<float>(x) : 0.0f);
      }
    }
  }
  const std::size_t piece = static_cast<std::size_t>(rate / 60);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t at = 0; at < frames; at += piece)
    meter.add(&samples[at * static_cast<std::size_t>(channels)], std::min(piece, frames - at));
  return {meter.integratedLufs(), meter.truePeakDb(), meter.samplePeakDb()};
}

TEST(LoudnessMeter, KWeightingAt48kHzIsTheStandardsFilter) {
  const auto k = kWeighting(48000);
  const double shelf[] = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                          0.73248077421585};
  const double highPass[] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  const double gotShelf[] = {k[0].b0, k[0].b1, k[0].b2, k[0].a1, k[0].a2};
  const double gotHighPass[] = {k[1].b0, k[1].b1, k[1].b2, k[1].a1, k[1].a2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(gotShelf[i], shelf[i], 1e-8) << "shelf coefficient " << i;
    EXPECT_NEAR(gotHighPass[i], highPass[i], 1e-8) << "high-pass coefficient " << i;
  }
}

TEST(LoudnessMeter, SinesReadTheirLevel) {
  struct Case {
    const char* name;
    int rate, channels;
    Tone tone;
    double lufs;
  };
  const Case cases[] = {
      {"stereo 1 kHz at -20 dBFS", 48000, 2, {3.0, -20.0}, -20.0},
      {"stereo 1 kHz at -20 dBFS, 44.1 kHz", 44100, 2, {3.0, -20.0}, -20.0},
      {"stereo 997 Hz at -20 dBFS", 48000, 2, {3.0, -20.0, 997.0}, -20.0},
      {"stereo 1 kHz at -23 dBFS", 48000, 2, {3.0, -23.0}, -23.0},
      {"stereo 1 kHz at -33 dBFS", 44100, 2, {3.0, -33.0}, -33.0},
      {"left only at -20 dBFS", 44100, 2, {3.0, -20.0, 1000.0, 0.0, true, false}, -23.01},
      {"one channel at 0 dBFS", 48000, 1, {3.0, 0.0}, -3.01},
      {"one channel at -20 dBFS, 44.1 kHz", 44100, 1, {3.0, -20.0}, -23.01},
  };
  for (const Case& c : cases) EXPECT_NEAR(play(c.rate, c.channels, {c.tone}).lufs, c.lufs, 0.05) << c.name;
}

TEST(LoudnessMeter, GatesLeaveOutQuietPassagesAndSilence) {
  constexpr double kSilence = -400.0;
  struct Case {
    const char* name;
    int rate;
    std::vector<Tone> tones;
    double lufs;
  };
  // EBU Tech 3341's cases 3 to 5: the game's rate, and the broadcast one.
  const Case cases[] = {
      {"relative gate: -36, -23, -36 dBFS", 44100, {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}}, -23.0},
      {"absolute gate: -72, -36, -23, -36, -72 dBFS",
       44100,
       {{10.0, -72.0}, {10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}},
       -23.0},
      {"-26, -20, -26 dBFS", 48000, {{20.0, -26.0}, {20.1, -20.0}, {20.0, -26.0}}, -23.0},
      {"silence around a tone", 44100, {{1.0, kSilence}, {60.0, -23.0}, {1.0, kSilence}}, -23.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(play(c.rate, 2, c.tones).lufs, c.lufs, 0.1) << c.name;
  EXPECT_EQ(play(44100, 2, {{3.0, kSilence}}).lufs, LoudnessMeter::kSilent) << "silence";
  EXPECT_EQ(play(44100, 2, {{3.0, -75.0}}).lufs, LoudnessMeter::kSilent) << "below the absolute gate";
  EXPECT_EQ(play(44100, 2, {{0.35, -20.0}}).lufs, LoudnessMeter::kSilent) << "shorter than one block";
}

TEST(LoudnessMeter, TruePeaksBetweenSamplesAreFound) {
  struct Case {
    const char* name;
    double hz, phase;  // at 48 kHz
    double dbfs, truePeak, samplePeak;
  };
  // EBU Tech 3341's cases 15 to 18: the sine's peak of -6.02 dBFS falls
  // between samples by as much as 3 dB; and a full-scale tone.
  const Case cases[] = {
      {"quarter rate, on the samples", 12000.0, 0.0, -6.02, -6.02, -6.02},
      {"quarter rate, 45 degrees", 12000.0, 45.0, -6.02, -6.02, -9.03},
      {"sixth of the rate, 60 degrees", 8000.0, 60.0, -6.02, -6.02, -7.27},
      {"eighth of the rate, 67.5 degrees", 6000.0, 67.5, -6.02, -6.02, -6.71},
      {"1 kHz at full scale", 1000.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const Played played = play(48000, 2, {{2.0, c.dbfs, c.hz, c.phase, true, true, 0.02}});
    EXPECT_NEAR(played.truePeak, c.truePeak, 0.1) << c.name;
    EXPECT_NEAR(played.samplePeak, c.samplePeak, 0.05) << c.name;
  }
  EXPECT_EQ(play(44100, 2, {{1.0, -400.0}}).truePeak, LoudnessMeter::kSilent);
}

}  // namespace
}  // namespace engine
