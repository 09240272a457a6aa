// The balance of the game's sounds, heard as the player hears them: each
// rendered on its own through the mixer into a loopback device, at the
// volume the game plays it, then everything at once at full volume.
// The whole mix is then lifted by the game's bus gain, under the mixer's
// peak guard. Figures at the time of writing (left + right; RMS, RMS of the loudest
// 0.1 s): music 0.046 / 0.077, engine 0.027 / 0.036, tires at their loudest
// 0.014 / 0.017, chime 0.082, respawn 0.131, shatter 0.143, blip 0.042,
// end fanfare 0.107; bench_music prints them again.
#include "engine/audio/AudioSource.h"
#include "engine/audio/LoudnessMeter.h"
#include "engine/audio/MusicSource.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicComposer.h"
#include "game/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrame = kRate / 60;

struct Sound {
  std::string clip;
  float volume = 1.0f, pitch = 1.0f;
  bool loop = false;
};

struct Heard {
  float rms = 0.0f, loudest = 0.0f, peak = 0.0f;  // peak of either channel
  double truePeak = 0.0;                          // dBTP
  float lastSecondRms = 0.0f;
};

// How the mix is played: the bus gain and the player's master volume.
struct Mix {
  float busGain = 1.0f;
  float volume = 1.0f;
};

class SoundLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips_ = new engine::ClipLibrary;
    game::addGameSounds(*clips_);
    clips_->add(game::kMusicClip, game::MusicComposer::composeAll());
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  void SetUp() override {
    std::string error;
    device_ = engine::AudioDevice::openLoopback(kRate, &error);
    if (!device_) GTEST_SKIP() << error;
  }

  // The game's own car and effects are heard from the listener's place.
  Heard render(const std::vector<Sound>& sounds, float seconds, int replayEveryFrames = 0, Mix mix = {},
               int replayUntilFrame = 1 << 30) {
    engine::Services services;
    engine::Scene scene("Levels", services);
    scene.createObject("Camera").addComponent<engine::VirtualCamera>();
    std::vector<engine::AudioSource*> played;
    engine::MusicSource* music = nullptr;
    for (const Sound& sound : sounds) {
      if (sound.clip == game::kMusicClip) {
        music = &scene.createObject("Music").addComponent<engine::MusicSource>();
        music->clip = sound.clip;
        music->volume = sound.volume;
        continue;
      }
      auto& source = scene.createObject(sound.clip).addComponent<engine::AudioSource>();
      source.clip = sound.clip;
      source.volume = sound.volume;
      source.pitch = sound.pitch;
      source.loop = sound.loop;
      source.spatial = false;
      played.push_back(&source);
    }
    scene.begin();
    if (music) music->play();
    engine::AudioMixer mixer(*device_, *clips_);
    mixer.setBusGain(mix.busGain);
    mixer.setPlayerVolume(mix.volume);
    engine::LoudnessMeter meter(kRate, 2);
    std::vector<float> block(2 * kFrame);
    double sum = 0.0, window = 0.0, best = 0.0;
    std::vector<float> mono;
    Heard heard;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int frame = 0; frame < frames; ++frame) {
      if (frame == 0 || (replayEveryFrames > 0 && frame % replayEveryFrames == 0 && frame < replayUntilFrame))
        for (auto* source : played) source->play();
      mixer.update(scene);
      device_->renderSamples(block.data(), kFrame);
      meter.add(block.data(), kFrame);
      for (int i = 0; i < kFrame; ++i) {
        heard.peak = std::max({heard.peak, std::fabs(block[2 * i]), std::fabs(block[2 * i + 1])});
        const float m = block[2 * i] + block[2 * i + 1];
        mono.push_back(m);
        sum += m * m;
        window += m * m;
        if (mono.size() > kRate / 10)
          window -= mono[mono.size() - 1 - kRate / 10] * mono[mono.size() - 1 - kRate / 10];
        best = std::max(best, window);
      }
    }
    heard.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(mono.size())));
    heard.loudest = static_cast<float>(std::sqrt(std::max(best, 0.0) / (kRate / 10)));
    heard.truePeak = meter.truePeakDb();
    double last = 0.0;
    for (std::size_t i = mono.size() - std::min<std::size_t>(mono.size(), kRate); i < mono.size(); ++i)
      last += mono[i] * mono[i];
    heard.lastSecondRms = static_cast<float>(std::sqrt(last / kRate));
    return heard;
  }

  static engine::ClipLibrary* clips_;
  std::unique_ptr<engine::AudioDevice> device_;
};

engine::ClipLibrary* SoundLevels::clips_ = nullptr;

const Sound kMusic{game::kMusicClip, game::MusicManager::MUSIC_FACT, 1.0f, true};
const Sound kEngine{"engine", 1.0f, 1.3f, true};
const Sound kTires{"tires", 0.1f, 1.0f, true};  // the loudest slide

TEST_F(SoundLevels, TheEffectsStandOutOverTheEngineAndTheMusic) {
  const Heard music = render({kMusic}, 20.0f);
  const Heard engineHum = render({kEngine}, 2.0f);
  const Heard tires = render({kTires}, 2.0f);
  // The music carries over the hum; the hiss sits under the hum.
  EXPECT_GT(music.rms, 1.2f * engineHum.rms);
  EXPECT_LT(music.rms, 3.0f * engineHum.rms);
  EXPECT_LT(tires.rms, engineHum.rms);
  EXPECT_GT(tires.rms, 0.25f * engineHum.rms);
  struct Case {
    const char* clip;
    float overEngine;  // at least this many times the hum's loudest 0.1 s
    float overMusic;   // and the music's
  };
  const Case cases[] = {{"despawn", 3.0f, 1.5f},
                        {"shatter", 3.0f, 1.5f},
                        {"collect", 1.8f, 1.0f},
                        {"end", 2.0f, 1.2f},
                        {"ui", 1.0f, 0.5f}};
  for (const Case& c : cases) {
    const Heard heard = render({{c.clip}}, 3.5f);
    EXPECT_GT(heard.loudest, c.overEngine * engineHum.loudest) << c.clip;
    EXPECT_GT(heard.loudest, c.overMusic * music.loudest) << c.clip;
    EXPECT_LT(heard.loudest, 6.0f * engineHum.loudest) << c.clip << " is not a jump scare";
  }
}

const std::vector<Sound> kEverything = {
    kMusic, kEngine, {"tires", 1.0f, 1.0f, true}, {"collect"}, {"despawn"}, {"shatter"}, {"ui"}, {"end"}};

TEST_F(SoundLevels, EverythingAtOnceAtFullVolumeStaysBelowMinusOneDbTruePeak) {
  // Every effect again and again over the music, engine and loudest
  // tires: without the peak guard the game's bus gain would clip.
  const Heard all = render(kEverything, 12.0f, 37, {game::kMixGain, 1.0f});
  EXPECT_GT(all.peak, 0.3f) << "loud";
  EXPECT_LT(all.truePeak, -1.0) << "dBTP";
  const Heard unity = render(kEverything, 12.0f, 37);
  EXPECT_LT(unity.truePeak, -1.0) << "dBTP at a bus gain of 1";
}

TEST_F(SoundLevels, TheMixIsLiftedByTheBusGainAndTheMasterVolumeStillScalesIt) {
  // After a pile-up of effects the guard lets go: the music and engine
  // come back at the bus gain, and half the master volume is half as loud.
  const std::vector<Sound> steady = {kMusic, kEngine};
  const Heard unity = render(steady, 6.0f);
  std::vector<Sound> piledUp = steady;
  piledUp.insert(piledUp.end(), {{"despawn"}, {"shatter"}, {"collect"}});
  const Heard lifted = render(piledUp, 6.0f, 11, {game::kMixGain, 1.0f}, 60);
  EXPECT_NEAR(lifted.lastSecondRms / unity.lastSecondRms, game::kMixGain, 0.05f * game::kMixGain);
  const Heard half = render(steady, 6.0f, 0, {game::kMixGain, 0.5f});
  EXPECT_NEAR(half.lastSecondRms / lifted.lastSecondRms, 0.5f, 0.03f);
}

}  // namespace
