/*
 * Builds a camera pose each frame by blending between three shots: the game camera's, a wide one
 * and one of the stargate. Leaving and arriving each restart the clock and pick the phase; both
 * they and the frame update end in the same apply step, which refreshes the car's position, places
 * the stargate and then the camera. Before the first of those calls nothing is moved.
 */
#include "game/level/SpaceCamera.h"

#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/vehicle/CameraFollow.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

namespace {

// Eases in and out, so a shot starts and settles without a jolt.
float ease(float x) {
  // Clamping holds a shot at its end once the stage time has run out.
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

space::Shot space::blend(const Shot& from, const Shot& to, float weight) {
  return {glm::mix(from.position, to.position, weight), glm::mix(from.lookAt, to.lookAt, weight),
          from.fieldOfView + (to.fieldOfView - from.fieldOfView) * weight};
}

// Tries the two directions in turn and drops their height; when both are too near vertical to
// normalize, the world's +z stands in.
glm::vec3 space::levelHeading(const glm::vec3& forward, const glm::vec3& fallback) {
  for (const glm::vec3& candidate : {forward, fallback}) {
    const glm::vec3 level{candidate.x, 0.0f, candidate.z};
    if (glm::length(level) > 1e-3f) return glm::normalize(level);
  }
  return {0.0f, 0.0f, 1.0f};
}

void SpaceCamera::awake() {
  own_ = gameObject().getComponent<engine::VirtualCamera>();
}

void SpaceCamera::leave(float stageSeconds) {
  // The floor keeps the divisions by the stage length in apply defined for a zero duration.
  stage_ = std::max(stageSeconds, 1e-3f);
  elapsed_ = 0.0f;
  phase_ = Phase::Leaving;
  const glm::vec3 cameraForward = gameCamera ? gameCamera->transform().forward() : transform().forward();
  // The heading is set here and kept through arrive, so later turns of the car do not swing the
  // view.
  frame_.heading = space::levelHeading(car ? car->forward() : cameraForward, cameraForward);
  apply();
}

void SpaceCamera::arrive(float stageSeconds) {
  stage_ = std::max(stageSeconds, 1e-3f);
  elapsed_ = 0.0f;
  phase_ = Phase::Arriving;
  // The game camera has not yet moved after the car's jump to the spawn
  // point; it would glide there behind this view and still be on its way
  // at the hand-over. This view hides it, so it goes there at once.
  if (gameCamera)
    if (auto* follow = gameCamera->gameObject().getComponent<CameraFollow>()) follow->cutToCar();
  apply();
}

void SpaceCamera::update(float deltaTime) {
  elapsed_ += deltaTime;
  apply();
}

glm::vec3 SpaceCamera::inFrame(const glm::vec3& offset) const {
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  // Up and heading are perpendicular unit vectors, so right is one too: heading +z gives right +x.
  const glm::vec3 right = glm::cross(up, frame_.heading);
  return frame_.car + right * offset.x + up * offset.y + frame_.heading * offset.z;
}

void SpaceCamera::followCar() {
  if (car) frame_.car = car->position();
}

space::Shot SpaceCamera::gameShot() const {
  if (!gameCamera) return witnessShot();
  const engine::Transform& camera = gameCamera->transform();
  // Looks at a point as far off as the car, at least one unit, so the view direction never has
  // zero length.
  const float reach = std::max(glm::distance(camera.position(), frame_.car), 1.0f);
  return {camera.position(), camera.position() + camera.forward() * reach, gameCamera->fieldOfView};
}

space::Shot SpaceCamera::witnessShot() const {
  return {inFrame(witnessOffset), frame_.car + glm::vec3(0.0f, 1.0f, 0.0f), fieldOfView};
}

space::Shot SpaceCamera::gateShot() const {
  return {inFrame(gateShotOffset), inFrame(gateShotLookAt), fieldOfView};
}

void SpaceCamera::apply() {
  if (phase_ == Phase::Idle) return;
  followCar();
  if (stargate)
    stargate->setPositionAndRotation(inFrame(stargateOffset), engine::lookRotation(frame_.heading));
  space::Shot shot;
  if (phase_ == Phase::Leaving) {
    // The second stage starts its weight at zero again: with a stage of 2 s, 3 s elapsed gives 1.5
    // - 1 = 0.5, halfway from the wide shot to the gate.
    shot = elapsed_ < stage_ ? space::blend(gameShot(), witnessShot(), ease(elapsed_ / stage_))
                             : space::blend(witnessShot(), gateShot(), ease(elapsed_ / stage_ - 1.0f));
  } else {
    shot = space::blend(gateShot(), gameShot(), ease(elapsed_ / stage_));
  }
  transform().setPositionAndRotation(shot.position, engine::lookRotation(shot.lookAt - shot.position));
  if (own_) own_->fieldOfView = shot.fieldOfView;
}

}  // namespace game
