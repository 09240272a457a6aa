// Reports the player's progress through the levels: a start when a level
// begins, a fail when an attempt is lost, a completion with its score.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class GAEvents : public engine::Component {
 public:
  static GAEvents* instance;
  static int attemps;

  static void levelStart(int levelIndex, bool hard);
  static void levelFail(int levelIndex, bool hard);
  static void levelCompleted(int levelIndex, bool hard, int cubes);

 protected:
  void start() override;
  void onDestroy() override;
};

}  // namespace game
