// Reports the player's progress through the levels: a start when a level
// begins, a fail when an attempt is lost, a completion with its score. The
// events go to the progression-analytics layer that the scene's services
// provide; a scene without one reports nothing.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class ProgressionAnalytics;

class GAEvents : public engine::Component {
 public:
  static GAEvents* instance;
  static int attemps;

  static void levelStart(int levelIndex, bool hard);
  static void levelFail(int levelIndex, bool hard);
  static void levelCompleted(int levelIndex, bool hard, int cubes);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  // The analytics layer of the live scene, taken when the component wakes
  // so the class-wide operations need no reference to the component.
  static ProgressionAnalytics* analytics_;
};

}  // namespace game
