#include "game/vehicle/CameraFollow.h"

#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

follow::Pose follow::step(const Pose& camera, const glm::vec3& carPosition, const glm::vec3& offset,
                          float followSpeed, float lookSpeed, float fixedDelta) {
  Pose next;
  const glm::quat look = engine::lookRotation(carPosition - camera.position, {0, 1, 0});
  const float t = std::clamp(lookSpeed * fixedDelta, 0.0f, 1.0f);
  // Normalised linear interpolation, along the shorter way round.
  const glm::quat target = glm::dot(camera.rotation, look) < 0.0f ? -look : look;
  const glm::quat blended = glm::normalize(camera.rotation * (1.0f - t) + target * t);
  // Blending two level rotations that differ in both heading and pitch
  // rolls the camera on the way (a tilted horizon while it swings round a
  // respawned car); the same view direction with world up stays level.
  const glm::vec3 forward = blended * glm::vec3(0, 0, 1);
  const bool steep = std::abs(forward.y) > 0.999f;  // straight down: no heading to keep level
  next.rotation = steep ? blended : engine::lookRotation(forward, {0, 1, 0});
  const float k = std::clamp(followSpeed * fixedDelta, 0.0f, 1.0f);
  const glm::vec3 goal = carPosition + offset;
  next.position = camera.position + (goal - camera.position) * k;
  return next;
}

glm::vec3 follow::keepClear(const glm::vec3& camera, const glm::vec3& carCentre, float clearance) {
  const glm::vec3 away = camera - carCentre;
  const float distance = glm::length(away);
  if (clearance <= 0.0f || distance >= clearance) return camera;
  const glm::vec3 out = distance > 1e-4f ? away / distance : glm::vec3(0.0f, 1.0f, 0.0f);
  return carCentre + out * clearance;
}

void CameraFollow::start() {
  initialCameraPosition = transform().position();
  initialCarPosition = carTransform ? carTransform->position() : glm::vec3(0.0f);
  absoluteInitCameraPosition = initialCameraPosition - initialCarPosition;
}

void CameraFollow::fixedUpdate(float fixedDelta) {
  if (!carTransform) return;
  const follow::Pose next =
      follow::step({transform().position(), transform().rotation()}, carTransform->position(),
                   absoluteInitCameraPosition, followSpeed, lookSpeed, fixedDelta);
  const glm::vec3 bodyCentre = carTransform->position() + glm::vec3(0.0f, bodyCentreHeight, 0.0f);
  transform().setPositionAndRotation(follow::keepClear(next.position, bodyCentre, clearance), next.rotation);
}

void CameraFollow::cutToCar() {
  if (!carTransform) return;
  const glm::vec3 car = carTransform->position();
  const glm::vec3 at = car + absoluteInitCameraPosition;
  transform().setPositionAndRotation(at, engine::lookRotation(car - at, {0, 1, 0}));
}

}  // namespace game
