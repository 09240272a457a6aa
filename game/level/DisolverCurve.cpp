/*
 * Places a radial mask at each update, either on the target itself or on the closest point of the
 * current road, and publishes it. On the road update() also sets the radius, so a radius from
 * reveal() lasts only while update() does not take that branch.
 */
#include "game/level/DisolverCurve.h"

#include "engine/effects/RadialMask.h"
#include "engine/path/BezierPath.h"
#include "engine/scene/GameObject.h"
#include "game/level/MapManager.h"

#include <algorithm>

namespace game {

void DisolverCurve::awake() {
  disolver = gameObject().getComponent<engine::RadialMask>();
}

void DisolverCurve::appear() {
  // Restarts the clock, which begins at a huge value so that no dissolve runs until the first
  // call.
  appearElapsed_ = 0.0f;
  if (disolver && !followTarget) disolver->setRadius(0.0f);
}

void DisolverCurve::reveal(float share) {
  const float c = std::clamp(share, 0.0f, 1.0f);
  if (disolver) disolver->setRadius(MapManager::getCurrentRoadWidth() * c * c);
}

void DisolverCurve::update(float deltaTime) {
  if (!target) return;
  if (followTarget) {
    transform().setPosition(target->position());
  } else if (const engine::BezierPath* path = MapManager::getCurrentPath()) {
    transform().setPosition(path->closestPoint(target->position()));
    // Growing slowly at first: the car's middle shows, then the rest of it.
    float grown = 1.0f;
    if (appearing()) {
      const float t = std::clamp(appearElapsed_ / std::max(appearSeconds, 1e-3f), 0.0f, 1.0f);
      // Halfway through, t = 0.5 gives a quarter of the road's width.
      grown = t * t;
      appearElapsed_ += deltaTime;
    }
    if (disolver) disolver->setRadius(MapManager::getCurrentRoadWidth() * grown);
  }
  if (disolver) disolver->publish();
}

}  // namespace game
