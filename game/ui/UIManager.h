// The screen manager. The screens themselves (menu, pause, tutorial,
// loading, ...) come with the screens work; the car and the level flow
// already call these operations where the screens will react, and the
// manager keeps what they were asked to show.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

class UIManager : public engine::Component {
 public:
  static UIManager* instance;

  // The steering meter follows the car's smoothed steering.
  static void setSteering(float steering);
  // Shows the tutorial (and pauses the car) on the first level.
  static void openTuto();
  // The play screen replaces the intro, menu and loading screens.
  static void toGame();
  // The loading screen (or after the last level the end screen) with the
  // cubes taken ("3/5") and the level's name.
  static void toLoad(const std::string& cubeText, const std::string& levelName);
  // The end screen after the last level, without unlocking anything.
  static void toEndScreen(const std::string& cubeText, const std::string& levelName);
  static void openMenuNoAnim();
  // Closes the skip offer and resumes the run.
  static void closeSkip();

  float lastSteering = 0.0f;
  std::string screen = "none";
  std::string loadingCubes;
  std::string loadingLevelName;

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
