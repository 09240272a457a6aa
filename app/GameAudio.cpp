#include "app/GameAudio.h"

#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "game/audio/GameSounds.h"

namespace app {
namespace {

// Work units per call between looks at the clock: well under a millisecond.
constexpr std::size_t kMusicWork = 1 << 15;

}  // namespace

GameAudio::GameAudio(std::unique_ptr<engine::AudioDevice> device) : device_(std::move(device)) {
  game::addGameSounds(clips_);
  if (!device_) return;
  mixer_ = std::make_unique<engine::AudioMixer>(*device_, clips_);
  composer_ = std::make_unique<game::MusicComposer>();
  clips_.expect(game::kMusicClip);
}

GameAudio::~GameAudio() = default;

void GameAudio::afterFrame(engine::Scene& scene, std::chrono::microseconds musicSlice) {
  if (mixer_) mixer_->update(scene);
  if (!composer_) return;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + musicSlice;
  while (!composer_->compose(kMusicWork) && Clock::now() < until) {
  }
  if (!composer_->done()) return;
  clips_.add(game::kMusicClip, composer_->take());
  composer_.reset();
  musicReady_ = true;
}

}  // namespace app
