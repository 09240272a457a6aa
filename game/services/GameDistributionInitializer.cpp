#include "game/services/GameDistributionInitializer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/world/FlowView.h"

namespace game {

void GameDistributionInitializer::OnPauseGame() {
  FlowView::calls().setGlobalVolume(0.0f);
}

// Not a flat 1: that would undo a player's lower master volume for the rest
// of the run.
void GameDistributionInitializer::OnResumeGame() {
  FlowView::calls().restoreGlobalVolume();
}

void GameDistributionInitializer::start() {
  scene().dontDestroyOnLoad(gameObject());
  engine::Services& services = scene().services();
  if (services.loadScene) services.loadScene("Main");
}

}  // namespace game
