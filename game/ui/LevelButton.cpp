#include "game/ui/LevelButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Label.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"

#include <string>

namespace game {

std::size_t LevelButton::siblingIndex() const {
  const engine::GameObject* parent = gameObject().parent();
  if (!parent) return 0;
  for (std::size_t i = 0; i < parent->childCount(); ++i)
    if (&parent->child(i) == &gameObject()) return i;
  return 0;
}

void LevelButton::onEnable() {
  const engine::KeyValueStore& store = scene().store();
  const int maxLevel = store.getInt(keys::kMaxLevel, 0);
  const int index = static_cast<int>(siblingIndex());
  if (maxLevel < index) {
    if (nameText) nameText->text = "?";
    if (cubesText) cubesText->text.clear();
    return;
  }
  const bool hard = MapManager::hardmode;
  if (nameText) nameText->text = std::string(hard ? "Hard " : "Level ") + std::to_string(index + 1);
  const int collected = store.getInt(keys::dataCubes(index, hard), 0);
  const auto& levels = MapManager::getLevels();
  const int total =
      index < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(index)]->getCubesNumber() : 0;
  if (cubesText) {
    cubesText->text = std::to_string(collected) + "/" + std::to_string(total);
    cubesText->color = collected == total ? kGold : kWhite;
  }
}

void LevelButton::loadLevel() {
  const int index = static_cast<int>(siblingIndex());
  if (scene().store().getInt(keys::kMaxLevel, 0) >= index) MapManager::selectLevel(index);
}

}  // namespace game
