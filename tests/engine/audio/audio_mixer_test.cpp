#include "LoopbackFixture.h"

#include "engine/audio/LoudnessMeter.h"

#include "engine/core/Log.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace audio_test {
namespace {

constexpr float kSilence = 1e-4f;
constexpr float kAudible = 0.05f;

using Mixer = LoopbackFixture;

TEST_F(Mixer, APlayingSourceSoundsAndStopSilencesIt) {
  auto& source = addSource("Hum", "tone", true);
  scene->begin();
  EXPECT_LT(rms(play(0.1f).mono()), kSilence) << "nothing plays before play()";
  source.play();
  EXPECT_GT(rms(settle(0.2f).mono()), kAudible);
  EXPECT_GT(rms(settle(0.2f).mono()), kAudible) << "a loop keeps playing";
  source.stop();
  EXPECT_LT(rms(settle(0.2f).mono()), kSilence);
}

TEST_F(Mixer, PitchScalesTheFrequencyWithinTheAcceptedRange) {
  struct Case {
    float pitch;
    float heard;
  };
  const Case cases[] = {{1.0f, 1.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, {0.8f, 0.8f}, {4.0f, 2.0f}, {0.1f, 0.5f}};
  auto& source = addSource("Hum", "tone", true);
  scene->begin();
  source.play();
  const float seconds = 0.5f;
  const float crossingsAtOne = 2.0f * kToneHz * seconds;
  for (const Case& c : cases) {
    source.pitch = c.pitch;
    const int crossings = zeroCrossings(settle(seconds).mono());
    EXPECT_NEAR(crossings / crossingsAtOne, c.heard, 0.02f) << "pitch " << c.pitch;
  }
}

TEST_F(Mixer, SourceAndMasterVolumeScaleTheOutput) {
  struct Case {
    float volume;
    float master;
  };
  const Case cases[] = {{0.5f, 1.0f}, {1.0f, 0.25f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
  auto& source = addSource("Hum", "tone", true);
  scene->begin();
  source.play();
  const float full = rms(settle(0.2f).mono());
  ASSERT_GT(full, kAudible);
  for (const Case& c : cases) {
    source.volume = c.volume;
    mixer->setPlayerVolume(c.master);
    const float heard = rms(settle(0.2f).mono());
    EXPECT_NEAR(heard / full, c.volume * c.master, 0.01f) << c.volume << " x " << c.master;
  }
}

TEST_F(Mixer, TheBusGainLiftsTheMixAndItsPeakGuardHoldsItUnderMinusOneDbTruePeak) {
  // Each tone peaks at 0.5 in its clip. The first, at 0.4, stays clear of
  // the ceiling at a bus gain of 2 and of 4 and is lifted whole; with two
  // more at full volume the mix would pass full scale, and the guard turns
  // it down until they stop.
  auto& first = addSource("One", "tone", true);
  first.volume = 0.4f;
  scene->begin();
  first.play();
  const float unity = rms(settle(0.2f).mono());
  ASSERT_GT(unity, kAudible);
  mixer->setBusGain(2.0f);
  EXPECT_NEAR(rms(settle(0.2f).mono()) / unity, 2.0f, 0.02f);

  mixer->setBusGain(4.0f);
  auto& second = addSource("Two", "tone", true);
  auto& third = addSource("Three", "tone", true);
  second.play();
  third.play();
  engine::LoudnessMeter meter(kRate, 2);
  const Stereo loud = run(1.0f);
  std::vector<float> interleaved;
  for (std::size_t i = 0; i < loud.left.size(); ++i)
    interleaved.insert(interleaved.end(), {loud.left[i], loud.right[i]});
  meter.add(interleaved.data(), loud.left.size());
  EXPECT_LT(meter.truePeakDb(), -1.0);
  EXPECT_GT(meter.truePeakDb(), -12.0) << "held down, not silenced";

  // Once two stop, the one left comes back to four times its level.
  second.stop();
  third.stop();
  run(1.5f);
  EXPECT_NEAR(rms(run(0.2f).mono()) / unity, 4.0f, 0.1f);
}

TEST_F(Mixer, AOneShotPlaysOncePerPlayCall) {
  auto& source = addSource("Chime", "blip", false);
  scene->begin();
  source.play();
  EXPECT_GT(rms(play(0.04f).mono()), kAudible);
  EXPECT_LT(rms(settle(0.2f).mono()), kSilence) << "done, and not looped by isPlaying()";
  source.gameObject().setActive(false);
  play(0.02f);
  source.gameObject().setActive(true);
  EXPECT_LT(rms(settle(0.1f).mono()), kSilence) << "switching it back on does not replay it";
  source.play();
  EXPECT_GT(rms(play(0.04f).mono()), kAudible) << "restarted by the new play()";
  // A second play() while the first still sounds starts it over: the restart
  // shows as a longer sound than one blip.
  source.play();
  play(0.03f);
  source.play();
  play(0.03f);
  EXPECT_GT(rms(render(0.015f).mono()), kAudible);
}

TEST_F(Mixer, SwitchingTheSourceOffStopsItAndOnResumesALoop) {
  struct Case {
    const char* how;
  };
  const Case cases[] = {{"object"}, {"parent"}, {"component"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    engine::GameObject& holder = scene->createObject(std::string("Holder ") + c.how);
    auto& source = addSource(std::string("Hum ") + c.how, "tone", true, &holder);
    if (!scene->begun()) scene->begin();
    source.play();
    ASSERT_GT(rms(settle(0.1f).mono()), kAudible);
    auto set = [&](bool on) {
      if (std::string(c.how) == "object") source.gameObject().setActive(on);
      if (std::string(c.how) == "parent") holder.setActive(on);
      if (std::string(c.how) == "component") source.setEnabled(on);
    };
    set(false);
    EXPECT_LT(rms(settle(0.1f).mono()), kSilence);
    set(true);
    EXPECT_GT(rms(settle(0.1f).mono()), kAudible);
    source.stop();
    settle(0.05f);
  }
}

TEST_F(Mixer, ASourceAddedAfterTheFirstFrameIsHeard) {
  scene->begin();
  play(0.05f);
  auto& late = addSource("Late", "tone", true);
  late.play();
  EXPECT_GT(rms(settle(0.1f).mono()), kAudible);
}

// The camera faces +z; +x is its right in the world's left-handed frame.
TEST_F(Mixer, TheListenerHearsFromTheCamera) {
  struct Case {
    glm::vec3 at;
    float cameraYawDegrees;
    bool louderRight;
  };
  const Case cases[] = {{{4, 0, 0}, 0.0f, true},
                        {{-4, 0, 0}, 0.0f, false},
                        {{4, 0, 0}, 180.0f, false},
                        {{0, 0, 4}, 90.0f, false}};
  engine::GameObject& camera = scene->createObject("Camera");
  camera.addComponent<engine::VirtualCamera>();
  auto& source = addSource("Hum", "tone", true);
  mixer->setFalloff({8.0f, 0.5f, 400.0f});
  scene->begin();
  source.play();
  for (const Case& c : cases) {
    camera.transform().localRotation = glm::angleAxis(glm::radians(c.cameraYawDegrees), glm::vec3(0, 1, 0));
    source.transform().localPosition = c.at;
    const Stereo out = settle(0.1f);
    EXPECT_EQ(rms(out.right) > rms(out.left), c.louderRight)
        << "at " << c.at.x << "," << c.at.z << " yaw " << c.cameraYawDegrees;
  }
  source.transform().localPosition = {0, 0, 4};
  const float near = rms(settle(0.1f).mono());
  source.transform().localPosition = {0, 0, 80};
  const float far = rms(settle(0.1f).mono());
  // The falloff set: full within 8 units, then 8 / (8 + 0.5 (d - 8)).
  EXPECT_NEAR(far / near, 8.0f / (8.0f + 0.5f * (80.0f - 8.0f)), 0.02f);

  // A source that is not placed is heard as if at the listener, centred and
  // unattenuated (OpenAL spreads a sound at the listener a little wider).
  source.spatial = false;
  const Stereo unplaced = settle(0.1f);
  EXPECT_NEAR(rms(unplaced.mono()) / near, 1.0f, 0.25f);
  EXPECT_NEAR(rms(unplaced.left), rms(unplaced.right), 0.01f * near);
}

// Preparing a clip ahead (as the game does while its splash shows) makes
// its buffer without a voice, and the clip then plays as it would have.
TEST_F(Mixer, APreparedClipPlaysAsAnUnpreparedOne) {
  EXPECT_TRUE(mixer->prepareSound("tone"));
  EXPECT_TRUE(mixer->prepareMusic("tone"));
  EXPECT_FALSE(mixer->prepareSound("nothing")) << "no such clip";
  EXPECT_FALSE(mixer->prepareMusic("nothing"));
  EXPECT_EQ(mixer->voiceCount(), 0) << "preparing makes no voice";
  auto& prepared = addSource("Prepared", "tone", true);
  scene->begin();
  prepared.play();
  EXPECT_GT(rms(settle(0.2f).mono()), kAudible);
  prepared.stop();
  EXPECT_LT(rms(settle(0.2f).mono()), kSilence);
}

TEST_F(Mixer, AnUnknownClipLogsOnceAndPlaysNothing) {
  engine::LogCapture log;
  auto& source = addSource("Odd", "no such clip", false);
  scene->begin();
  for (int i = 0; i < 3; ++i) {
    source.play();
    EXPECT_LT(rms(play(0.02f).mono()), kSilence);
  }
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const auto& line) { return line.first == engine::LogLevel::Error; }),
            1);
}

}  // namespace
}  // namespace audio_test
