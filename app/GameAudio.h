// The windowed run's sound: the output device, the game's clips and the
// mixer that plays the scene's AudioSources through them. The clips are
// synthesised once the first frame is on screen rather than before it, so
// the game shows its first frame sooner; the mixer starts with them, and a
// looping source already playing by then is picked up as it is.
// No sound device is not fatal: the game plays on silent after one line.
#pragma once

#include "engine/audio/ClipLibrary.h"

#include <memory>

namespace engine {
class AudioDevice;
class AudioMixer;
class Scene;
}  // namespace engine

namespace app {

class GameAudio {
 public:
  GameAudio();
  ~GameAudio();
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // Once per frame, after the game's updates.
  void update(engine::Scene& scene);
  // Before the next update: the first frame has been presented.
  void firstFrameShown() { firstFrameShown_ = true; }

 private:
  engine::ClipLibrary clips_;
  std::unique_ptr<engine::AudioDevice> device_;
  std::unique_ptr<engine::AudioMixer> mixer_;
  bool firstFrameShown_ = false;
};

}  // namespace app
