// The car's driving maths as plain functions of state, input and step, so
// that tests can call them directly. Car applies them to its rigid body.
#pragma once

#include <glm/vec3.hpp>

namespace game::motion {

// Speeds at or below this count as standing still.
inline constexpr float kRestSpeed = 0.00001f;

struct SpeedLimits {
  float min = 0.0f;
  float max = 0.0f;
};

// The velocity of one physics step: the speed grows by the acceleration and
// stays within the limits (the minimum wins if they cross), and the heading
// is pulled a little (1.5 per second) towards where the car faces. The blend
// is not renormalised, so a sliding car runs slightly below that speed.
glm::vec3 nextVelocity(const glm::vec3& velocity, const glm::vec3& forward, SpeedLimits limits,
                       float acceleration, float fixedDelta);

// Eases the steering towards the input; it returns to the centre twice as
// fast as it follows a held input.
float smoothSteering(float steering, float input, float deltaTime);

// 60 degrees at or below the minimum speed, 75 at or above the maximum.
float lensTarget(float speed, SpeedLimits limits);

// Cosine between where the car faces and where it moves (0 at rest).
float slideMeasure(const glm::vec3& forward, const glm::vec3& velocity);

// Tire squeal: silent while the slide measure is at least 0.9, 0.1 at 0.8 or below.
float tireVolume(float slide);

// Where the engine pitch heads while driving.
float enginePitchTarget(float initialPitch, float speed, SpeedLimits limits);

// value + (target - value) * clamp(rate, 0, 1)
float easeTowards(float value, float target, float rate);

}  // namespace game::motion
