// The screen manager. The screens themselves (menu, pause, tutorial,
// loading, ...) come with the screens work; the car and the level flow
// already call these operations where the screens will react.
#pragma once

#include "engine/core/Component.h"

namespace game {

class UIManager : public engine::Component {
 public:
  static UIManager* instance;

  // The steering meter follows the car's smoothed steering.
  static void setSteering(float steering);
  // Shows the tutorial (and pauses the car) on the first level.
  static void openTuto();

  float lastSteering = 0.0f;

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
