// A particle burst the game plays and stops; the renderer draws it from this
// state, and a headless run keeps the state alone.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class ParticleEffect : public Component {
 public:
  void play() {
    playing_ = true;
    ++playCount_;
  }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  bool playOnAwake = false;

 protected:
  void awake() override {
    if (playOnAwake) play();
  }

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine
