// The review prompt. Its cooldown and the store's review flow come with the
// services work; the level end already asks it at the right moment.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Rating : public engine::Component {
 public:
  static Rating* instance;
  static void promptReview();

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
