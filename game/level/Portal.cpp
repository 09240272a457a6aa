#include "game/level/Portal.h"

#include "engine/core/Log.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/scene/GameObject.h"
#include "game/level/Level.h"

namespace game {

void Portal::start() {
  engine::GameObject* parentObject = gameObject().parent();
  Level* level = parentObject ? parentObject->getComponent<Level>() : nullptr;
  if (!level || !level->path || !level->road) {
    engine::Log::error("Portal '" + gameObject().name() +
                       "' is not inside a level with a road; left where it is");
    return;
  }
  transform().localScale = {level->road->roadWidth() / 5.0f, 1.0f, 1.0f};
  const glm::vec3 authored = transform().position();
  const float along = level->path->closestDistance(authored);
  const glm::vec3 onRoad = level->path->closestPoint(authored);
  transform().setPosition(onRoad + glm::vec3(0, 2, 0));
  // The gate may sit at the very end of the road: the direction query wraps
  // so that it never reads past the end.
  const glm::vec3 direction = level->path->directionAtDistance(along, engine::EndMode::Loop);
  transform().setRotation(engine::lookRotation(direction, {0, 1, 0}));
}

}  // namespace game
