#include "game/ui/LevelButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Label.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"

#include <algorithm>
#include <string>

namespace game {

std::size_t LevelButton::siblingIndex() const {
  const engine::GameObject* parent = gameObject().parent();
  if (!parent) return 0;
  for (std::size_t i = 0; i < parent->childCount(); ++i)
    if (&parent->child(i) == &gameObject()) return i;
  return 0;
}

// A damaged or edited save may hold any number: the list shows only what the game could have
// saved, so the first level is always open and a count lies between none and every cube.
int LevelButton::openUpTo() const {
  return std::max(0, scene().store().getInt(keys::kMaxLevel, 0));
}

void LevelButton::onEnable() {
  const engine::KeyValueStore& store = scene().store();
  const int maxLevel = openUpTo();
  const int index = static_cast<int>(siblingIndex());
  if (maxLevel < index) {
    if (nameText) nameText->text = "?";
    if (cubesText) cubesText->text.clear();
    return;
  }
  const bool hard = MapManager::hardmode;
  if (nameText) nameText->text = std::string(hard ? "Hard " : "Level ") + std::to_string(index + 1);
  const auto& levels = MapManager::getLevels();
  const int total =
      index < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(index)]->getCubesNumber() : 0;
  const int collected = std::clamp(store.getInt(keys::dataCubes(index, hard), 0), 0, total);
  if (cubesText) {
    cubesText->text = std::to_string(collected) + "/" + std::to_string(total);
    cubesText->color = collected == total ? kGold : kWhite;
  }
}

void LevelButton::loadLevel() {
  const int index = static_cast<int>(siblingIndex());
  if (openUpTo() >= index) MapManager::selectLevel(index);
}

}  // namespace game
