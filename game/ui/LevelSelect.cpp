#include "game/ui/LevelSelect.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/StackLayout.h"
#include "game/level/MapManager.h"

namespace game {

LevelSelect* LevelSelect::instance = nullptr;

void LevelSelect::loadLevels() {
  LevelSelect* list = instance;
  if (!list) return;
  const std::size_t levels = MapManager::getLevels().size();
  engine::GameObject& container = list->gameObject();
  if (container.childCount() >= levels) return;
  if (list->prefabs)
    for (std::size_t i = 0; i < levels; ++i) list->prefabs(container);
  // The list's column decides the height (rows tall enough for a thumb,
  // with room between them); without one, rows of kEntryHeight.
  float height = static_cast<float>(levels) * kEntryHeight;
  if (auto* stack = container.getComponent<engine::StackLayout>()) {
    stack->arrange();
    height = stack->contentHeight();
  }
  if (auto* rect = container.getComponent<engine::RectLayout>()) rect->setHeight(height);
}

}  // namespace game
