#include "app/GameAudio.h"

#include "engine/audio/Synth.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "game/audio/GameSounds.h"

#include <algorithm>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Work units per call between looks at the clock: well under a millisecond.
constexpr std::size_t kMusicWork = 1 << 15;

// A clip kept in 16 bits, as the device plays it, in half the memory; the
// mixer may upload it again (a new device), so the library keeps it.
engine::AudioClip packed(engine::AudioClip clip) {
  engine::AudioClip out;
  out.sampleRate = clip.sampleRate;
  out.pcm16.resize(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), out.pcm16.begin(), engine::synth::toPcm16);
  return out;
}

}  // namespace

GameAudio::GameAudio(DeviceOpener openDevice) : openDevice_(std::move(openDevice)) {}

void GameAudio::openDevice() {
  device_ = openDevice_ ? openDevice_() : nullptr;
  openDevice_ = nullptr;
  if (!device_) return;
  mixer_ = std::make_unique<engine::AudioMixer>(*device_, clips_);
  mixer_->setBusGain(game::kMixGain);
  mixer_->setFalloff({game::kSoundNearDistance, game::kSoundRolloff, game::kSoundFarDistance});
  mixer_->setPlayerVolume(volume_);
  // The sources wait quietly for clips that are still being made.
  for (const game::GameSound& sound : game::gameSounds()) clips_.expect(sound.name);
  clips_.expect(game::kMusicClip);
  composer_ = std::make_unique<game::MusicComposer>();
}

GameAudio::~GameAudio() = default;

bool GameAudio::clipsReady() const {
  return nextClip_ >= game::gameSounds().size();
}

void GameAudio::mix(engine::Scene& scene, float masterVolume, std::chrono::microseconds slice) {
  volume_ = masterVolume;
  // The frame that opens the device (milliseconds) makes nothing besides.
  const bool opening = firstFrameShown_ && !held_ && openDevice_ && (!mayOpen_ || mayOpen_());
  if (opening) openDevice();
  if (!mixer_) return;
  mixer_->setPlayerVolume(volume_);
  mixer_->update(scene);
  if (firstFrameShown_ && !held_ && !opening) makeSome(slice);
}

void GameAudio::makeSome(std::chrono::microseconds slice) {
  const auto until = Clock::now() + slice;
  // The short clips first, one or more a frame: a level's sounds are there
  // long before the music.
  const auto& sounds = game::gameSounds();
  // Each is uploaded as it is made, so a sound's first play (many of them
  // start with "Main") does not upload it then.
  while (nextClip_ < sounds.size()) {
    clips_.add(sounds[nextClip_].name, packed(sounds[nextClip_].make()));
    mixer_->prepareSound(sounds[nextClip_].name);
    ++nextClip_;
    if (Clock::now() >= until) return;
  }
  // The music's peaks are measured a frame after its last slice of
  // composing, not in the same frame, and before it first plays.
  if (musicReady_ && !musicPrepared_) {
    mixer_->prepareMusic(game::kMusicClip);
    musicPrepared_ = true;
    return;
  }
  if (!composer_) return;
  while (!composer_->compose(kMusicWork) && Clock::now() < until) {
  }
  if (!composer_->done()) return;
  clips_.add(game::kMusicClip, composer_->take());
  composer_.reset();
  musicReady_ = true;
}

}  // namespace app
