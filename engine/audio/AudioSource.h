// A sound source on a scene object: the game sets pitch and volume and
// plays or stops it. The audio backend renders the playing sources; without
// a device (headless) the state is kept all the same.
#pragma once

#include "engine/audio/SoundPlayback.h"

namespace engine {

class AudioSource : public SoundPlayback<AudioSource> {
 public:
  bool loop = false;
  // Plays each time the source is switched on (its object shown again), as
  // a screen's stinger does.
  bool playOnEnable = false;
  float pitch = 1.0f;
  // False: heard the same wherever the listener is (the player's own car,
  // stingers), not from the object's place.
  bool spatial = true;

 protected:
  void onEnable() override {
    if (playOnEnable) play();
  }
};

}  // namespace engine
