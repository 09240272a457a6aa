#include "game/ui/UIManager.h"

#include "game/vehicle/Car.h"

namespace game {

UIManager* UIManager::instance = nullptr;

void UIManager::setSteering(float steering) {
  if (instance) instance->lastSteering = steering;
}

void UIManager::openTuto() {}

void UIManager::toGame() {
  if (instance) instance->screen = "game";
}

void UIManager::toLoad(const std::string& cubeText, const std::string& levelName) {
  if (!instance) return;
  instance->screen = "loading";
  instance->loadingCubes = cubeText;
  instance->loadingLevelName = levelName;
}

void UIManager::toEndScreen(const std::string& cubeText, const std::string& levelName) {
  if (!instance) return;
  instance->screen = "end";
  instance->loadingCubes = cubeText;
  instance->loadingLevelName = levelName;
}

void UIManager::openMenuNoAnim() {
  if (instance) instance->screen = "menu";
}

void UIManager::closeSkip() {
  if (instance) instance->screen = "game";
  Car::resumeGame();
}

}  // namespace game
