// The level list inside the menu's level list panel: one entry per level,
// built the first time the panel opens. Each entry is a LevelButton; its
// level is its place among the list's children.
#pragma once

#include "engine/scene/Component.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace game {

class LevelSelect : public engine::Component {
 public:
  static LevelSelect* instance;
  // Height of one entry, layout units, in a container that does not
  // arrange its entries itself (a StackLayout's column gives its own).
  static constexpr float kEntryHeight = 75.0f;

  // Authored: makes one entry (an object carrying a LevelButton) as the
  // last child of the given container, and returns it.
  std::function<engine::GameObject*(engine::GameObject& container)> prefabs;

  // Fills the list once, one entry per level; later calls find it full.
  static void loadLevels();

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
