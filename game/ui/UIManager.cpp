#include "game/ui/UIManager.h"

namespace game {

UIManager* UIManager::instance = nullptr;

void UIManager::setSteering(float steering) {
  if (instance) instance->lastSteering = steering;
}

void UIManager::openTuto() {}

}  // namespace game
