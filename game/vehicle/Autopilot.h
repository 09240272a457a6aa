// A driver for tests, level validation and demos: looks ahead along the
// road (and at the next data cube) and writes the car's input each frame,
// the one value a player's devices write too, so it obeys the same rules.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {
class BezierPath;
}

namespace game {

class Car;

namespace autopilot {

struct View {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 velocity{0.0f};
  float rotationSpeed = 1.0f;  // the car's degrees per second at full steering
};

// Signed angle in degrees on the ground plane from `from` to `to`, positive
// to the right.
float signedAngle(const glm::vec3& from, const glm::vec3& to);

// Steering in [-1, 1] that bends the car's motion towards `target`. The car
// moves where its velocity points, which trails its facing while it turns;
// so the pilot steers the facing ahead of the motion by the slip a turn of
// the wanted rate needs.
float steerTowards(const View& car, const glm::vec3& target);

}  // namespace autopilot

class Autopilot : public engine::Component {
 public:
  float lookAheadSeconds = 0.9f;
  float minLookAhead = 7.0f;
  float cubeRange = 30.0f;  // how far ahead along the road it goes for a cube

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  Car* car_ = nullptr;
  glm::vec3 chooseTarget(const Car& car, const engine::BezierPath& path) const;
};

}  // namespace game
