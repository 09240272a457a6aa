// A sound source on a scene object: the game sets pitch and volume and
// plays or stops it. The audio backend renders the playing sources; without
// a device (headless) the state is kept all the same.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;  // asset name of the sound
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1.0f;
  float volume = 1.0f;

  void play() { playing_ = true; ++playCount_; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

 protected:
  void awake() override { if (playOnAwake) play(); }

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine
