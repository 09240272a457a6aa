#include "game/level/DisolverCurve.h"

#include "engine/effects/RadialMask.h"
#include "engine/path/BezierPath.h"
#include "engine/scene/GameObject.h"
#include "game/level/MapManager.h"

namespace game {

void DisolverCurve::awake() {
  disolver = gameObject().getComponent<engine::RadialMask>();
}

void DisolverCurve::update(float) {
  if (!target) return;
  if (followTarget) {
    transform().setPosition(target->position());
  } else if (const engine::BezierPath* path = MapManager::getCurrentPath()) {
    transform().setPosition(path->closestPoint(target->position()));
    if (disolver) disolver->setRadius(MapManager::getCurrentRoadWidth());
  }
  if (disolver) disolver->publish();
}

}  // namespace game
