// What every kind of sound source on a scene object shares: the clip it
// plays, whether it plays on waking, its volume, whether it is playing and
// how often it was started, and an identity a backend can track it by.
// `Source` is the source's own class, so each kind keeps its own count of
// made and destroyed sources. Depends on the scene core.
#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace engine {

template <class Source>
class SoundPlayback : public Component {
 public:
  SoundPlayback() : instanceId_(++generation_) {}
  ~SoundPlayback() override { ++generation_; }

  std::string clip;  // asset name of the sound
  bool playOnAwake = false;
  float volume = 1.0f;

  // From the start of the clip.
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
  // Changes whenever a source of this kind is made or destroyed: a backend
  // that keeps a list of the scene's sources walks the scene again only then.
  static std::uint64_t generation() { return generation_; }

 protected:
  void awake() override {
    if (playOnAwake) play();
  }

 private:
  bool playing_ = false;
  int playCount_ = 0;
  std::uint64_t instanceId_;
  static inline std::uint64_t generation_ = 0;
};

}  // namespace engine
