#include "game/vehicle/CarMotion.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::motion {
namespace {

// A level whose top speed equals its minimum has no range to divide by: the
// car then counts as at the top once it is above the minimum.
float rangeDivisor(SpeedLimits limits) {
  const float range = limits.max - limits.min;
  return range > 0.0f ? range : std::numeric_limits<float>::min();
}

}  // namespace

glm::vec3 nextVelocity(const glm::vec3& velocity, const glm::vec3& forward, SpeedLimits limits,
                       float acceleration, float fixedDelta) {
  const float speed = glm::length(velocity);
  float target = speed + acceleration * fixedDelta;
  if (target < limits.min)
    target = limits.min;
  else if (target > limits.max)
    target = limits.max;
  const glm::vec3 heading = speed > kRestSpeed ? velocity / speed : glm::vec3(0.0f);
  const float blend = std::clamp(1.5f * fixedDelta, 0.0f, 1.0f);
  return target * (heading + (forward - heading) * blend);
}

float easeTowards(float value, float target, float rate) {
  return value + (target - value) * std::clamp(rate, 0.0f, 1.0f);
}

float smoothSteering(float steering, float input, float deltaTime) {
  const bool held = std::fabs(input) > std::numeric_limits<float>::denorm_min();
  return easeTowards(steering, input, (held ? 5.0f : 10.0f) * deltaTime);
}

float lensTarget(float speed, SpeedLimits limits) {
  const float t = (speed - limits.min) / rangeDivisor(limits);
  if (t < 0.0f) return 60.0f;
  return 60.0f + 15.0f * std::min(t, 1.0f);
}

float slideMeasure(const glm::vec3& forward, const glm::vec3& velocity) {
  const float speed = glm::length(velocity);
  const glm::vec3 unit = speed > kRestSpeed ? velocity / speed : glm::vec3(0.0f);
  return glm::dot(forward, unit);
}

float tireVolume(float slide) {
  // (0.8f - 0.9f) in single precision, as the squeal curve was tuned with.
  const float divisor = 0.8f - 0.9f;
  return 0.1f * std::clamp((slide - 0.9f) / divisor, 0.0f, 1.0f);
}

float enginePitchTarget(float initialPitch, float speed, SpeedLimits limits) {
  const float fraction = std::fabs(speed - limits.min) / rangeDivisor(limits);
  // Without a speed range the fraction is 0 or huge; the top counts as 1.
  return initialPitch + (limits.max > limits.min ? fraction : std::min(fraction, 1.0f));
}

}  // namespace game::motion
