#include "app/GameAudio.h"

#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/core/Log.h"
#include "game/audio/GameSounds.h"

#include <string>

namespace app {

GameAudio::GameAudio() {
  std::string error;
  device_ = engine::AudioDevice::openDefault(&error);
  if (!device_) engine::Log::warning(error);
}

GameAudio::~GameAudio() = default;

void GameAudio::update(engine::Scene& scene) {
  if (!device_ || !firstFrameShown_) return;
  if (!mixer_) {
    game::addGameSounds(clips_);
    mixer_ = std::make_unique<engine::AudioMixer>(*device_, clips_);
  }
  mixer_->update(scene);
}

}  // namespace app
