// The game camera: trails the car at the world-space offset the scene was
// authored with and turns to look at it, both smoothed, in the physics step
// so it moves in step with the car. The offset does not turn with the car.
#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

namespace follow {

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

// One physics step of the camera: look from the current position, then move
// towards car + offset. Rates are per second.
Pose step(const Pose& camera, const glm::vec3& carPosition, const glm::vec3& offset, float followSpeed,
          float lookSpeed, float fixedDelta);

}  // namespace follow

class CameraFollow : public engine::Component {
 public:
  engine::Transform* carTransform = nullptr;
  float followSpeed = 2.0f;  // authored within 1 to 10
  float lookSpeed = 5.0f;    // authored within 1 to 10

  glm::vec3 initialCameraPosition{0.0f};
  glm::vec3 initialCarPosition{0.0f};
  glm::vec3 absoluteInitCameraPosition{0.0f};

 protected:
  void start() override;
  void fixedUpdate(float fixedDelta) override;
};

}  // namespace game
