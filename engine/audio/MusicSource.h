// A music track on a scene object: one long clip that loops for as long as it
// plays, with a volume and a low-pass filter whose cutoff is in hertz. The
// audio backend streams it and runs the filter itself, on the samples, before
// they reach the device, so the cutoff sounds the same on every platform.
// Not placed in the world: it sounds the same wherever the listener is.
#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace engine {

class MusicSource : public Component {
 public:
  MusicSource() : instanceId_(++generation_) {}
  ~MusicSource() override { ++generation_; }

  std::string clip;  // asset name of the track
  bool playOnAwake = false;
  float volume = 1.0f;
  // 22000 Hz is open (nothing heard is cut), 500 Hz muffled.
  float cutoffHz = 22000.0f;

  // From the start of the clip.
  void play() {
    playing_ = true;
    ++playCount_;
  }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  std::uint64_t instanceId() const { return instanceId_; }
  // Changes whenever any music source is made or destroyed.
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
