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

float autopilot::steerTowards(const View& car, const glm::vec3& target, float motionResponse,
                              float slipResponse) {
  constexpr float kBlendRate = 1.5f;  // the car's velocity follows its facing at this rate
  constexpr float kMaxSlip = 60.0f;
  const bool moving = glm::length(glm::vec2(car.velocity.x, car.velocity.z)) > 0.5f;
  const glm::vec3 motion = moving ? car.velocity : car.forward;
  const float error = signedAngle(motion, target - car.position);
  const float turnRate = error / motionResponse;
  const float wantedSlip = std::clamp(turnRate / kBlendRate, -kMaxSlip, kMaxSlip);
  const float slip = signedAngle(motion, car.forward);
  const float yawRate = (wantedSlip - slip) / slipResponse + turnRate;
  return std::clamp(yawRate / car.rotationSpeed, -1.0f, 1.0f);
}

autopilot::Human autopilot::humanWithReaction(float reactionDelay, bool keys, float maxLookAhead) {
  Human human;
  human.reactionDelay = reactionDelay;
  human.keys = keys;
  human.motionResponse = kMotionResponse + 1.5f * reactionDelay;
  // Aiming at a point on the road ahead turns the car at twice the angle to
  // it over that distance: aimed at twice the response ahead, the car holds
  // a bend's line; a shorter reach (at speed) lets it drift wide.
  human.lookAheadSeconds = 2.0f * human.motionResponse;
  human.maxLookAhead = maxLookAhead;
  human.slipResponse = kSlipResponse + 0.4f * reactionDelay;
  return human;
}

int autopilot::keyFor(float wanted, int held) {
  if (held != 0) {
    // Across to the other key only past the press threshold on that side.
    if (wanted * static_cast<float>(held) < -kKeyPress) return -held;
    return wanted * static_cast<float>(held) < kKeyRelease ? 0 : held;
  }
  if (wanted > kKeyPress) return 1;
  return wanted < -kKeyPress ? -1 : 0;
}

float autopilot::Hands::act(double time, float wanted) {
  const float dt = lastTime_ < 0.0 ? 0.0f : static_cast<float>(time - lastTime_);
  lastTime_ = time;
  float decided = wanted;
  if (human_.keys) {
    owed_ = std::clamp(owed_ + (wanted - static_cast<float>(key_)) * dt, -kFeather, kFeather);
    const int key = keyFor(wanted + owed_ / kFeather, key_);
    if (key != key_ && time - keyChanged_ >= kShortestPress - 1e-6) {
      key_ = key;
      keyChanged_ = time;
    }
    decided = static_cast<float>(key_);
  }
  pending_.push_back({time, decided});
  // Frame times add up in floats: a hair's tolerance keeps a delay of whole
  // frames exactly that many frames.
  const double due = time - static_cast<double>(human_.reactionDelay) + 1e-6;
  while (!pending_.empty() && pending_.front().time <= due) {
    acting_ = pending_.front().steer;
    pending_.pop_front();
  }
  return acting_;
}

void Autopilot::driveAs(const autopilot::Human& human) {
  human_ = human;
  hands_ = autopilot::Hands(human);
  if (human.lookAheadSeconds > 0.0f) lookAheadSeconds = human.lookAheadSeconds;
}

glm::vec3 Autopilot::chooseTarget(const Car& car, const engine::BezierPath& path) {
  const glm::vec3 position = car.transform().position();
  const float speed = car.rigidbody ? car.rigidbody->speed() : 0.0f;
  const float along = path.closestDistance(position);
  const float lookAhead = std::min(std::max(minLookAhead, speed * lookAheadSeconds), human_.maxLookAhead);
  const glm::vec3 roadAhead = path.pointAtDistance(along + lookAhead, engine::EndMode::Stop);

  // The nearest cube still ahead within reach pulls the line towards it.
  const auto& levels = MapManager::getLevels();
  const int index = MapManager::getCurrentLevelIndex();
  if (index < 0 || index >= static_cast<int>(levels.size())) return roadAhead;
  const Level* level = levels[static_cast<std::size_t>(index)];
  if (level != cubesOf_ || &path != cubesPath_) {
    // The cubes stay where the level put them: where each is along the road
    // is worked out once per level, not every frame.
    cubesOf_ = level;
    cubesPath_ = &path;
    cubeSpots_.clear();
    for (const DataCube* cube : level->cubes())
      cubeSpots_.push_back({cube, path.closestDistance(cube->transform().position())});
  }
  float best = cubeRange;
  const DataCube* next = nullptr;
  for (const CubeSpot& spot : cubeSpots_) {
    if (spot.cube->collected()) continue;
    const float ahead = spot.along - along;
    if (ahead > 1.0f && ahead < best) {
      best = ahead;
      next = spot.cube;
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

void Autopilot::update(float deltaTime) {
  time_ += deltaTime;
  Car* car = car_;
  const engine::BezierPath* path = MapManager::getCurrentPath();
  if (!car || !path) return;
  autopilot::View view;
  view.position = car->transform().position();
  view.forward = car->transform().forward();
  view.velocity = car->rigidbody ? car->rigidbody->velocity() : glm::vec3(0.0f);
  view.rotationSpeed = car->rotationSpeed;
  car->setInput({hands_.act(time_, autopilot::steerTowards(view, chooseTarget(*car, *path),
                                                           human_.motionResponse, human_.slipResponse))});
}

}  // namespace game
