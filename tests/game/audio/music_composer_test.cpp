#include "engine/audio/Synth.h"
#include "game/audio/MusicComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const engine::AudioClip& track() {
  static const engine::AudioClip clip = game::MusicComposer::composeAll();
  return clip;
}

// The track's samples as floats in [-1, 1].
const std::vector<float>& samples() {
  static const std::vector<float> all = track().floats();
  return all;
}

TEST(MusicTrack, IsOverAMinuteLongAndLeavesHeadroom) {
  EXPECT_EQ(track().sampleRate, engine::kClipSampleRate);
  EXPECT_GE(track().seconds(), 60.0f);
  float peak = 0.0f;
  for (float s : samples()) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 0.9f);
}

// The track is kept in 16 bits, half the memory of floats, and its bus had
// room for the whole mix: nothing was clamped on the way.
TEST(MusicTrack, IsSixteenBitAndNothingInItsMixWasClamped) {
  EXPECT_TRUE(track().samples.empty());
  EXPECT_EQ(track().pcm16.size(), track().frames());
  game::MusicComposer composer;
  while (!composer.compose(1 << 20)) {
  }
  EXPECT_EQ(composer.clippedSamples(), 0u);
}

// No gap anywhere: every second of the loop, the wrap included, carries sound.
TEST(MusicTrack, NeverFallsSilentAndFlowsOverTheLoopPoint) {
  const auto& s = samples();
  const std::size_t second = static_cast<std::size_t>(track().sampleRate);
  for (std::size_t at = 0; at + second <= s.size(); at += second) {
    const std::vector<float> part(s.begin() + static_cast<std::ptrdiff_t>(at),
                                  s.begin() + static_cast<std::ptrdiff_t>(at + second));
    EXPECT_GT(engine::synth::loudestRms(part, part.size()), 0.05f) << "second " << at / second;
  }
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                   steps.end());
  EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
}

// The sections differ: the intro has no drums and is quieter than the groove.
TEST(MusicTrack, ItsSectionsDiffer) {
  const auto& s = samples();
  auto loudness = [&](int firstBar, int bars) {
    const auto from = static_cast<std::ptrdiff_t>(firstBar * 16 * game::music::kSamplesPerStep);
    const auto to = static_cast<std::ptrdiff_t>((firstBar + bars) * 16 * game::music::kSamplesPerStep);
    const std::vector<float> part(s.begin() + from, s.begin() + to);
    return engine::synth::loudestRms(part, part.size());
  };
  EXPECT_LT(loudness(0, 4), 0.8f * loudness(4, 8));
}

TEST(MusicTrack, IsTheSameHoweverItsWorkIsSliced) {
  game::MusicComposer composer;
  int calls = 0;
  float lastProgress = 0.0f;
  while (!composer.compose(20000)) {
    ++calls;
    EXPECT_GE(composer.progress(), lastProgress);
    lastProgress = composer.progress();
  }
  EXPECT_GT(calls, 100) << "made in many small slices";
  EXPECT_TRUE(composer.take().pcm16 == track().pcm16);
}

// Making the track holds about what the finished track does: one bus and
// the note being synthesised (the longest, a pad, is 0.7 MB of floats, with
// the echo's line and the pads' beat beside it), never a second bus or
// every note at once (20 MB).
TEST(MusicTrack, IsMadeInLittleMoreMemoryThanItKeeps) {
  game::MusicComposer composer;
  std::size_t most = 0;
  while (!composer.compose(50000)) most = std::max(most, composer.heldBytes());
  const std::size_t track = composer.take().pcm16.size() * sizeof(std::int16_t);
  EXPECT_LE(most, track + track / 4) << "held " << most << " bytes for a " << track << "-byte track";
}

}  // namespace
