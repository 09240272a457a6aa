#include "LoopbackFixture.h"

#include "engine/audio/MusicSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace audio_test {
namespace {

constexpr float kSilence = 1e-4f;
constexpr float kAudible = 0.05f;

float decibels(float ratio) {
  return 20.0f * std::log10(ratio);
}

// The largest distance of `samples` from the best-fitting sine at `hz`: zero
// for an unbroken tone, large where a block was dropped or repeated.
float distanceFromASine(const std::vector<float>& samples, float hz) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  const double w = 2.0 * 3.14159265358979 * hz / kRate;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double s = std::sin(w * i), c = std::cos(w * i);
    ss += s * s, sc += s * c, cc += c * c, ys += samples[i] * s, yc += samples[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  float worst = 0.0f;
  for (std::size_t i = 0; i < samples.size(); ++i)
    worst = std::max(worst,
                     static_cast<float>(std::fabs(samples[i] - (a * std::sin(w * i) + b * std::cos(w * i)))));
  return worst;
}

std::vector<float> tail(const Stereo& out, float seconds) {
  const std::vector<float> mono = out.mono();
  const auto keep = std::min(mono.size(), static_cast<std::size_t>(seconds * kRate));
  return {mono.end() - static_cast<std::ptrdiff_t>(keep), mono.end()};
}

class Music : public LoopbackFixture {
 protected:
  engine::MusicSource& addMusic(const char* clip) {
    auto& music = scene->createObject("Music").addComponent<engine::MusicSource>();
    music.clip = clip;
    return music;
  }
};

TEST_F(Music, TheLowPassCutsAboveItsCutoffAndKeepsWhatIsWellBelow) {
  struct Case {
    float toneHz;
    float minCutDb, maxCutDb;  // how much quieter at 500 Hz than at 22000 Hz
  };
  const Case cases[] = {
      {2000.0f, 15.0f, 60.0f}, {4000.0f, 15.0f, 80.0f}, {100.0f, -1.0f, 1.0f}, {60.0f, -1.0f, 1.0f}};
  for (const Case& c : cases) {
    const std::string name = "tone " + std::to_string(static_cast<int>(c.toneHz));
    clips.add(name, sineClip(c.toneHz, 1.0f));
    auto& music = addMusic(name.c_str());
    if (!scene->begun()) scene->begin();
    music.play();
    music.cutoffHz = 22000.0f;
    const float open = rms(tail(run(0.3f), 0.15f));
    music.cutoffHz = 500.0f;
    const float muffled = rms(tail(run(0.3f), 0.15f));
    ASSERT_GT(open, kAudible) << name;
    EXPECT_GE(decibels(open / muffled), c.minCutDb) << name;
    EXPECT_LE(decibels(open / muffled), c.maxCutDb) << name;
    music.stop();
    run(0.05f);
  }
}

TEST_F(Music, VolumeAndTheGlobalVolumeScaleItAndStopSilencesIt) {
  struct Case {
    float volume, global;
  };
  const Case cases[] = {{0.5f, 1.0f}, {1.0f, 0.25f}, {0.2f, 0.5f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
  auto& music = addMusic("tone");
  auto& hum = addSource("Hum", "tone", true);
  scene->begin();
  EXPECT_LT(rms(run(0.1f).mono()), kSilence) << "nothing before play()";
  music.play();
  const float full = rms(tail(run(0.3f), 0.15f));
  ASSERT_GT(full, kAudible);
  for (const Case& c : cases) {
    music.volume = c.volume;
    mixer->setPlayerVolume(c.global);
    EXPECT_NEAR(rms(tail(run(0.2f), 0.1f)) / full, c.volume * c.global, 0.01f)
        << c.volume << " x " << c.global;
  }
  music.volume = 1.0f;
  mixer->setPlayerVolume(0.5f);
  hum.play();
  music.stop();
  EXPECT_NEAR(rms(tail(run(0.2f), 0.1f)) / full, 0.5f, 0.01f) << "the global volume holds for every sound";
  hum.stop();
  EXPECT_LT(rms(tail(run(0.2f), 0.1f)), kSilence);
}

// A tone of a whole number of cycles per loop: played round, it must come
// out as one unbroken sine, the loop point and every block seam included.
TEST_F(Music, TheLoopPointHasNoStep) {
  clips.add("round", sineClip(500.0f, 0.3f));  // 150 cycles
  auto& music = addMusic("round");
  scene->begin();
  music.play();
  const Stereo out = run(1.5f);  // five loops
  const std::vector<float> steady = tail(out, 1.3f);
  ASSERT_GT(rms(steady), kAudible);
  EXPECT_LT(distanceFromASine(steady, 500.0f), 0.01f);

  // The same check can fail: a loop of a tone that does not fit it steps.
  clips.add("broken", sineClip(505.0f, 0.3f));
  music.clip = "broken";
  EXPECT_GT(distanceFromASine(tail(run(1.0f), 0.8f), 505.0f), 0.05f);
}

// A track kept as 16-bit samples plays as its float twin does, loop point
// and all: the same tone, within a 16-bit step.
TEST_F(Music, ASixteenBitTrackPlaysAsItsFloatTwin) {
  engine::AudioClip twin = sineClip(500.0f, 0.3f);
  engine::AudioClip packed;
  for (float sample : twin.samples) packed.pcm16.push_back(engine::synth::toPcm16(sample));
  clips.add("float", twin);
  clips.add("packed", packed);
  auto& music = addMusic("float");
  scene->begin();
  music.play();
  const std::vector<float> fromFloats = tail(run(1.0f), 0.8f);
  music.clip = "packed";
  const std::vector<float> fromPacked = tail(run(1.0f), 0.8f);
  ASSERT_GT(rms(fromPacked), kAudible);
  EXPECT_NEAR(rms(fromPacked), rms(fromFloats), 0.001f);
  EXPECT_LT(distanceFromASine(fromPacked, 500.0f), 0.01f);
}

// The sharpest bend in a waveform: a step or a zipper of the filter's
// coefficients shows as a spike far above a smooth tone's.
float sharpestBend(const std::vector<float>& samples) {
  float worst = 0.0f;
  for (std::size_t i = 1; i + 1 < samples.size(); ++i)
    worst = std::max(worst, std::fabs(samples[i + 1] - 2.0f * samples[i] + samples[i - 1]));
  return worst;
}

TEST_F(Music, MovingTheCutoffSweepsWithoutSteps) {
  // The pause's ramp, 22000 -> 500 Hz within 0.1 s, then straight back, on a
  // low tone the filter keeps.
  clips.add("low", sineClip(110.0f, 2.0f));
  auto& music = addMusic("low");
  scene->begin();
  music.play();
  const float steady = sharpestBend(tail(run(0.3f), 0.1f));
  Stereo out;
  for (int frame = 0; frame < 40; ++frame) {
    const float t = std::min(frame / 6.0f, 1.0f);
    music.cutoffHz = frame < 20 ? 22000.0f + (500.0f - 22000.0f) * t : 22000.0f;
    const Stereo one = run(1.0f / 60.0f);
    out.left.insert(out.left.end(), one.left.begin(), one.left.end());
    out.right.insert(out.right.end(), one.right.begin(), one.right.end());
  }
  // Coefficients switched once per block instead of gliding give about 250x.
  EXPECT_LT(sharpestBend(out.mono()), 4.0f * steady);
}

TEST_F(Music, AMissingOrSilentClipLogsOneLineAndTheRestPlaysOn) {
  struct Case {
    const char* clip;
    bool present;
  };
  const Case cases[] = {{"no such track", false}, {"empty track", true}};
  clips.add("empty track", engine::AudioClip{});
  auto& hum = addSource("Hum", "tone", true);
  scene->begin();
  hum.play();
  for (const Case& c : cases) {
    engine::LogCapture log;
    auto& music = addMusic(c.clip);
    music.play();
    const float heard = rms(tail(run(0.5f), 0.2f));
    EXPECT_NEAR(heard, rms(tail(run(0.2f), 0.1f)), 0.01f) << c.clip;
    EXPECT_GT(heard, kAudible) << c.clip;
    EXPECT_EQ(log.lines.size(), 1u) << c.clip;
  }
}

TEST_F(Music, AClipStillBeingMadeIsWaitedForQuietly) {
  engine::LogCapture log;
  clips.expect("later");
  auto& music = addMusic("later");
  scene->begin();
  music.play();
  EXPECT_LT(rms(run(0.2f).mono()), kSilence);
  clips.add("later", sineClip(kToneHz, 1.0f));
  EXPECT_GT(rms(tail(run(0.3f), 0.1f)), kAudible) << "starts once the clip is there";
  EXPECT_TRUE(log.lines.empty());
}

// Headphones pulled: the game plays on silent, then moves to the next
// default device once there is one, and the loops and the music carry on.
TEST_F(Music, ALostDeviceGoesSilentAndTheSoundComesBackOnTheNextOne) {
  bool plugged = true;
  device->setConnectionProbe([&] { return plugged; });
  clips.add("high", sineClip(1000.0f, 1.0f));  // apart from the hum's, so the sum does not beat
  auto& music = addMusic("high");
  auto& hum = addSource("Hum", "tone", true);
  scene->begin();
  music.play();
  hum.play();
  const float before = rms(tail(run(0.3f), 0.1f));
  ASSERT_GT(before, kAudible);

  engine::LogCapture log;
  plugged = false;
  EXPECT_LT(rms(tail(run(2.0f), 0.5f)), kSilence);
  EXPECT_EQ(log.lines.size(), 1u);
  plugged = true;
  EXPECT_NEAR(rms(tail(run(1.5f), 0.2f)), before, 0.02f);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].first, engine::LogLevel::Error);
  EXPECT_EQ(log.lines[1].first, engine::LogLevel::Info);
}

}  // namespace
}  // namespace audio_test
