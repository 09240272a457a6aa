// A sound source on a scene object: the game sets pitch and volume and
// plays or stops it. The audio backend renders the playing sources; without
// a device (headless) the state is kept all the same.
#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() : instanceId_(++generation_) {}
  ~AudioSource() override { ++generation_; }

  std::string clip;  // asset name of the sound
  bool loop = false;
  bool playOnAwake = false;
  // Plays each time the source is switched on (its object shown again), as
  // a screen's stinger does.
  bool playOnEnable = false;
  float pitch = 1.0f;
  float volume = 1.0f;
  // False: heard the same wherever the listener is (the player's own car,
  // stingers), not from the object's place.
  bool spatial = true;

  void play() {
    playing_ = true;
    ++playCount_;
  }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  // Unique over the run, so a backend never mistakes a new source for a
  // destroyed one that lived at the same address.
  std::uint64_t instanceId() const { return instanceId_; }
  // Changes whenever any source is made or destroyed: a backend that keeps a
  // list of the scene's sources walks the scene again only then.
  static std::uint64_t generation() { return generation_; }

 protected:
  void awake() override {
    if (playOnAwake) play();
  }
  void onEnable() override {
    if (playOnEnable) play();
  }

 private:
  bool playing_ = false;
  int playCount_ = 0;
  std::uint64_t instanceId_;
  static inline std::uint64_t generation_ = 0;
};

}  // namespace engine
