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

// Where the camera may be: no nearer to `carCentre` than `clearance`. A
// camera inside that sphere moves straight out to its surface (straight up
// from the centre itself), so a camera gliding back to a respawned car goes
// round the car instead of through its roof.
glm::vec3 keepClear(const glm::vec3& camera, const glm::vec3& carCentre, float clearance);

}  // namespace follow

class CameraFollow : public engine::Component {
 public:
  engine::Transform* carTransform = nullptr;
  float followSpeed = 2.0f;  // authored within 1 to 10
  float lookSpeed = 5.0f;    // authored within 1 to 10
  // The camera keeps this far from the middle of the car's body (0: no
  // limit). Smaller than the authored offset, so it only ever holds while
  // the camera glides back to a respawned car.
  float clearance = 0.0f;
  float bodyCentreHeight = 0.6f;  // the middle of the car's body above its origin

  glm::vec3 initialCameraPosition{0.0f};
  glm::vec3 initialCarPosition{0.0f};
  glm::vec3 absoluteInitCameraPosition{0.0f};

  // Puts the camera straight where it is headed, looking at the car: for a
  // moment no one sees it (another camera shows the picture meanwhile).
  void cutToCar();

 protected:
  void start() override;
  void fixedUpdate(float fixedDelta) override;
};

}  // namespace game
