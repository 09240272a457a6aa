// The sound of a windowed run: the game's clips, the output device and the
// mixer, and the music, which is composed over the first frames (a slice
// after each, within a time budget) so that start-up never waits for it;
// the music source starts once it is there. No device: one line, and the
// game runs silent (nothing is composed then).
#pragma once

#include "engine/audio/ClipLibrary.h"
#include "game/audio/MusicComposer.h"

#include <chrono>
#include <memory>

namespace engine {
class AudioDevice;
class AudioMixer;
class Scene;
}  // namespace engine

namespace app {

// Per frame, composing the music takes at most this long.
inline constexpr std::chrono::microseconds kMusicSlice{3000};

class GameAudio {
 public:
  // `device` may be null (no sound device).
  explicit GameAudio(std::unique_ptr<engine::AudioDevice> device);
  ~GameAudio();
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // After each frame: the mixer follows the scene, then a slice of music.
  void afterFrame(engine::Scene& scene, std::chrono::microseconds musicSlice = kMusicSlice);
  bool musicReady() const { return musicReady_; }

  engine::AudioMixer* mixer() { return mixer_.get(); }
  engine::AudioDevice* device() { return device_.get(); }
  const engine::ClipLibrary& clips() const { return clips_; }

 private:
  engine::ClipLibrary clips_;
  std::unique_ptr<engine::AudioDevice> device_;
  std::unique_ptr<engine::AudioMixer> mixer_;
  std::unique_ptr<game::MusicComposer> composer_;
  bool musicReady_ = false;
};

}  // namespace app
