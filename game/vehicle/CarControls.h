// The scene's input configuration for the car: binds the steering, press,
// pointer and touch-position actions to the car's handlers. Kept apart from
// the car so that a scene without input (headless, tests) simply omits it.
#pragma once

#include "engine/scene/Component.h"

#include <vector>

namespace game {

class CarControls : public engine::Component {
 protected:
  void awake() override;
  void onDestroy() override;

 private:
  std::vector<int> subscriptions_;
};

}  // namespace game
