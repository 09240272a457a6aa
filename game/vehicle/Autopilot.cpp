#include "game/vehicle/Autopilot.h"

#include "engine/path/BezierPath.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/vehicle/Car.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace game {

float autopilot::signedAngle(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec2 a(from.x, from.z);
  const glm::vec2 b(to.x, to.z);
  // Left-handed, y up: turning right takes +z towards +x.
  return glm::degrees(std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b)));
}

float autopilot::steerTowards(const View& car, const glm::vec3& target) {
  constexpr float kMotionResponse = 0.45f;  // seconds to close the motion's heading error
  constexpr float kSlipResponse = 0.12f;    // seconds to reach the wanted slip
  constexpr float kBlendRate = 1.5f;        // the car's velocity follows its facing at this rate
  constexpr float kMaxSlip = 60.0f;
  const bool moving = glm::length(glm::vec2(car.velocity.x, car.velocity.z)) > 0.5f;
  const glm::vec3 motion = moving ? car.velocity : car.forward;
  const float error = signedAngle(motion, target - car.position);
  const float turnRate = error / kMotionResponse;
  const float wantedSlip = std::clamp(turnRate / kBlendRate, -kMaxSlip, kMaxSlip);
  const float slip = signedAngle(motion, car.forward);
  const float yawRate = (wantedSlip - slip) / kSlipResponse + turnRate;
  return std::clamp(yawRate / car.rotationSpeed, -1.0f, 1.0f);
}

glm::vec3 Autopilot::chooseTarget(const Car& car, const engine::BezierPath& path) const {
  const glm::vec3 position = car.transform().position();
  const float speed = car.rigidbody ? car.rigidbody->speed() : 0.0f;
  const float along = path.closestDistance(position);
  const float lookAhead = std::max(minLookAhead, speed * lookAheadSeconds);
  const glm::vec3 roadAhead = path.pointAtDistance(along + lookAhead, engine::EndMode::Stop);

  // The nearest cube still ahead within reach pulls the line towards it.
  const auto& levels = MapManager::getLevels();
  const int index = MapManager::getCurrentLevelIndex();
  if (index < 0 || index >= static_cast<int>(levels.size())) return roadAhead;
  float best = cubeRange;
  const DataCube* next = nullptr;
  for (const DataCube* cube : levels[static_cast<std::size_t>(index)]->cubes()) {
    if (cube->collected()) continue;
    const float ahead = path.closestDistance(cube->transform().position()) - along;
    if (ahead > 1.0f && ahead < best) {
      best = ahead;
      next = cube;
    }
  }
  if (!next) return roadAhead;
  const glm::vec3 cube = next->transform().position();
  // Aim at the cube's side offset from the road, carried out to the look-ahead.
  const float cubeAlong = along + best;
  const glm::vec3 offset = cube - path.pointAtDistance(cubeAlong, engine::EndMode::Stop);
  const float sideways = glm::dot(offset, path.normalAtDistance(cubeAlong, engine::EndMode::Stop));
  return roadAhead + path.normalAtDistance(along + lookAhead, engine::EndMode::Stop) * sideways;
}

void Autopilot::awake() {
  car_ = gameObject().getComponent<Car>();
}

void Autopilot::update(float) {
  Car* car = car_;
  const engine::BezierPath* path = MapManager::getCurrentPath();
  if (!car || !path) return;
  autopilot::View view;
  view.position = car->transform().position();
  view.forward = car->transform().forward();
  view.velocity = car->rigidbody ? car->rigidbody->velocity() : glm::vec3(0.0f);
  view.rotationSpeed = car->rotationSpeed;
  car->setInput({autopilot::steerTowards(view, chooseTarget(*car, *path))});
}

}  // namespace game
