// One entry of the level list: the level's name and the cubes collected in
// the current mode, or "?" while the level is locked. It fills its texts each
// time it becomes active, so the list shows the progress and mode of the
// moment it opens. Its level is its place among its siblings.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <cstddef>

namespace engine {
class Label;
}

namespace game {

class LevelButton : public engine::Component {
 public:
  static constexpr glm::vec4 kGold{1.0f, 0.78f, 0.0f, 1.0f};  // every cube collected
  static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

  LevelButton(engine::Label* name, engine::Label* cubes) : nameText(name), cubesText(cubes) {}

  engine::Label* nameText = nullptr;
  engine::Label* cubesText = nullptr;

  // The entry's button: starts its level when it is open.
  void loadLevel();
  std::size_t siblingIndex() const;

 protected:
  void onEnable() override;

 private:
  // The highest open entry's index: the stored "maxLevel", never below the first level.
  int openUpTo() const;
};

}  // namespace game
