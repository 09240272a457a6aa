#include "game/vehicle/CameraFollow.h"

#include "engine/scene/Transform.h"

#include <algorithm>

namespace game {

follow::Pose follow::step(const Pose& camera, const glm::vec3& carPosition, const glm::vec3& offset,
                          float followSpeed, float lookSpeed, float fixedDelta) {
  Pose next;
  const glm::quat look = engine::lookRotation(carPosition - camera.position, {0, 1, 0});
  const float t = std::clamp(lookSpeed * fixedDelta, 0.0f, 1.0f);
  // Normalised linear interpolation, along the shorter way round.
  const glm::quat target = glm::dot(camera.rotation, look) < 0.0f ? -look : look;
  next.rotation = glm::normalize(camera.rotation * (1.0f - t) + target * t);
  const float k = std::clamp(followSpeed * fixedDelta, 0.0f, 1.0f);
  const glm::vec3 goal = carPosition + offset;
  next.position = camera.position + (goal - camera.position) * k;
  return next;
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
  transform().setPositionAndRotation(next.position, next.rotation);
}

}  // namespace game
