// The music manager. Music, its volume settings and the low-pass filter's
// sound come with the audio work; the level transitions already drive the
// filter's cutoff through setFilter.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class MusicSource;
}

namespace game {

class MusicManager : public engine::Component {
 public:
  static MusicManager* instance;
  static constexpr float kMusicFact = 0.2f;
  engine::MusicSource* music = nullptr;  // authored
  // The cutoff of the music's low-pass filter in hertz: 500 muffled, 22000 open.
  static void setFilter(float cutoffHz);
  float cutoff = 22000.0f;

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
