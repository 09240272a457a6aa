// Analytics events and remote configuration. The analytics service comes
// with the services work; the level flow already reports where events go.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Analytics : public engine::Component {
 public:
  static Analytics* instance;
  static void logLevel2();
  static void logSkipped();

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
