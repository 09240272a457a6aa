/*
 * Finds the road and the cubes of one level below its object and switches the portal's gate off
 * and on. awake() fills path, road and width and tells the shader how the road texture repeats;
 * shatter() hides the gate with a burst and a sound, and retry() shows it again and resets the
 * cubes.
 */
#include "game/level/Level.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/DataCube.h"

namespace game {

void Level::awake() {
  auto* pathComponent = gameObject().getComponentInChildren<engine::PathComponent>();
  path = pathComponent ? &pathComponent->path() : nullptr;
  road = gameObject().getComponentInChildren<engine::RoadMeshComponent>();
  width = road ? road->roadWidth() : 0.0f;
  if (!path || !road) engine::Log::error("Level '" + gameObject().name() + "' has no road");
  gatherCubes();
  // The road material tiles its texture across the width and every ten
  // units along the road.
  const float length = path ? path->length() : 0.0f;
  scene().shaderGlobals().setVector("_RoadTilling", {width, length / 10.0f, 0.0f, 0.0f});
}

void Level::gatherCubes() {
  // All of them, also while the level is switched off (the level list
  // counts the cubes of levels not on show).
  dataCubes_ = gameObject().getComponentsInChildren<DataCube>(true);
}

// Does not gather: before the first gathering the caller gets a shared empty list, not an error.
const std::vector<DataCube*>& Level::cubes() const {
  static const std::vector<DataCube*> none;
  return dataCubes_ ? *dataCubes_ : none;
}

// Gathers on demand, so the count also works before awake(). An empty optional means not yet
// gathered, unlike an empty list, which means a level without cubes.
int Level::getCubesNumber() {
  if (!dataCubes_) gatherCubes();
  return static_cast<int>(dataCubes_->size());
}

void Level::shatter() {
  if (!portal) return;
  if (engine::GameObject* shown = gate()) shown->setActive(false);
  if (auto* burst = portal->gameObject().getComponentInChildren<engine::ParticleEffect>()) burst->play();
  if (auto* sound = portal->gameObject().getComponent<engine::AudioSource>()) {
    sound->pitch = scene().random().range(0.95f, 1.05f);
    sound->play();
  }
}

void Level::respawned() {
  if (respawnEffect) respawnEffect->play();
}

void Level::retry() {
  for (DataCube* cube : cubes()) cube->retry();
  if (engine::GameObject* shown = gate()) shown->setActive(true);
}

engine::GameObject* Level::gate() const {
  if (!portal) return nullptr;
  if (!portalGate) engine::Log::error("'" + gameObject().name() + "' has no portal gate");
  return portalGate;
}

}  // namespace game
