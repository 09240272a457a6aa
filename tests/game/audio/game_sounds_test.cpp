/*
 * Checks the game's clips for length, level, smooth loops, repeatability and WAV export. Two
 * helpers measure the jump from a clip's last sample to its first and a percentile of its ordinary
 * sample-to-sample steps, so a loop's wrap is judged against the clip's own movement instead of a
 * fixed limit. The fixture fills a new library before each of its tests, which then look clips up
 * by name or walk the entries in order.
 */
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "game/audio/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A loop plays its last sample and then its first, so this is the step heard at the wrap. The clip
// must not be empty.
float wrapStep(const std::vector<float>& s) {
  return std::fabs(s.front() - s.back());
}

// The step below which `share` of the clip's sample-to-sample steps fall.
float stepPercentile(const std::vector<float>& s, float share) {
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The index is cut to a whole number: of five steps, a share of 0.5 picks index 2 and 1 picks
  // the largest. The clip needs at least two samples.
  return steps[static_cast<std::size_t>(share * static_cast<float>(steps.size() - 1))];
}

TEST(CloseLoop, BlendsTheRunOnSoTheWrapFlows) {
  // 441.3 Hz does not fit a 0.1 s loop: cut as it is, the wrap jumps.
  const std::size_t length = 4410, overlap = 441;
  std::vector<float> samples(length + overlap);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::sin(2.0f * engine::synth::kPi * 441.3f * static_cast<float>(i) / 44100.0f);
  const std::vector<float> cut(samples.begin(), samples.begin() + length);
  // Proves the premise first: the cut ends at 44.12 cycles, about 0.68, and starts at 0, while no
  // step inside it exceeds about 0.063.
  ASSERT_GT(wrapStep(cut), 2.0f * stepPercentile(cut, 1.0f));
  engine::synth::closeLoop(samples, overlap);
  ASSERT_EQ(samples.size(), length);
  EXPECT_LE(wrapStep(samples), stepPercentile(samples, 1.0f));
  EXPECT_FLOAT_EQ(samples[length - 1], cut[length - 1]) << "the tail is left as it was";
}

struct GameClips : ::testing::Test {
  engine::ClipLibrary library;
  void SetUp() override { game::addGameSounds(library); }
};

TEST_F(GameClips, EveryClipTheSceneNamesIsThereAudibleAndUnclipped) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"engine", 0.5f, 2.0f},   {"tires", 0.5f, 2.0f},   {"collect", 0.15f, 0.4f},
                        {"despawn", 0.25f, 0.6f}, {"shatter", 0.5f, 1.0f}, {"ui", 0.03f, 0.2f},
                        {"end", 1.0f, 4.0f}};
  for (const Case& c : cases) {
    const engine::AudioClip* clip = library.find(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->sampleRate, engine::kClipSampleRate);
    EXPECT_GE(clip->seconds(), c.minSeconds) << c.name;
    EXPECT_LE(clip->seconds(), c.maxSeconds) << c.name;
    float peak = 0.0f;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << c.name;
    EXPECT_LE(peak, 0.9f) << c.name << " leaves headroom for the mix";
  }
}

TEST_F(GameClips, LoopsWrapSmoothlyAndOneShotsStartAndEndQuiet) {
  for (const char* loop : {"engine", "tires"}) {
    const auto& s = library.find(loop)->samples;
    // The 99th percentile is stricter than the largest step: one sharp jump inside the clip cannot
    // excuse a click at the wrap.
    EXPECT_LE(wrapStep(s), stepPercentile(s, 0.99f)) << loop;
  }
  for (const char* oneShot : {"collect", "despawn", "shatter", "ui", "end"}) {
    const auto& s = library.find(oneShot)->samples;
    EXPECT_LT(std::fabs(s.front()), 0.01f) << oneShot;
    EXPECT_LT(std::fabs(s.back()), 0.01f) << oneShot;
  }
}

TEST_F(GameClips, AreTheSameEveryTime) {
  engine::ClipLibrary again;
  game::addGameSounds(again);
  // Stops here on a mismatch, since the loop below indexes both lists together.
  ASSERT_EQ(again.entries().size(), library.entries().size());
  for (std::size_t i = 0; i < library.entries().size(); ++i) {
    EXPECT_EQ(again.entries()[i].first, library.entries()[i].first);
    EXPECT_TRUE(again.entries()[i].second.samples == library.entries()[i].second.samples)
        << library.entries()[i].first;
  }
}

TEST_F(GameClips, WriteAsWavFilesOfTheRightSize) {
  const auto folder = std::filesystem::path(NEON_BINARY_DIR) / "audio_test_wavs";
  std::filesystem::remove_all(folder);
  ASSERT_EQ(engine::writeClipsAsWav(library, folder), "");
  for (const auto& [name, clip] : library.entries()) {
    std::ifstream in(folder / (name + ".wav"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then two bytes a sample: 4410 samples make 8864 bytes. The assertion also
    // keeps the indexing below in range.
    ASSERT_EQ(bytes.size(), 44 + 2 * clip.samples.size()) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    const std::size_t mid = clip.samples.size() / 2;
    // Samples are stored low byte first. Without the unsigned casts, a byte of 0x80 or more could
    // be sign-extended and spoil the combined value.
    const auto lo = static_cast<unsigned char>(bytes[44 + 2 * mid]);
    const auto hi = static_cast<unsigned char>(bytes[45 + 2 * mid]);
    EXPECT_EQ(static_cast<std::int16_t>(lo | (hi << 8)), engine::synth::toPcm16(clip.samples[mid])) << name;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
