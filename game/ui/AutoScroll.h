// Keeps a scroll view moving by itself: from the top to the bottom and on
// past it, then back to the top. The credits carry it. Its phase runs from 0
// to 2 and is kept while the screen is hidden, so the scroll goes on where it
// stopped.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class ScrollView;
}

namespace game {

class AutoScroll : public engine::Component {
 public:
  engine::ScrollView* scrollRect = nullptr;  // authored; unset: the one on this object
  static constexpr float kDefaultScrollSpeed = 0.1f;
  float scrollSpeed = kDefaultScrollSpeed;  // phase per second
  float currentScrollPos = 0.0f;

 protected:
  void start() override;
  void update(float deltaTime) override;
};

}  // namespace game
