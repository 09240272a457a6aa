/*
 * Pins the numbers of the motion functions by calling them directly with plain values, so no
 * scene, physics body or clock is involved. Velocity, steering, lens, tire and engine sound are
 * checked apart from each other. Most cases share kLimits, a range of 15 to 20, and the velocity
 * cases share the 0.02 s step.
 */
#include "game/vehicle/CarMotion.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using namespace game::motion;

constexpr SpeedLimits kLimits{15.0f, 20.0f};
constexpr float kStep = 0.02f;

// At rest there is no old heading to blend with, so the first step keeps just the facing's 3%
// share: 15 * 0.03 = 0.45. That small velocity already points forward, so the next step gets the
// full 15.
TEST(CarMotion, ACarAtRestStartsSlowlyThenReachesTheMinimumNextStep) {
  const glm::vec3 forward{0, 0, 1};
  const glm::vec3 first = nextVelocity(glm::vec3(0.0f), forward, kLimits, 1.0f, kStep);
  EXPECT_FLOAT_EQ(first.z, 15.0f * 0.03f);
  const glm::vec3 second = nextVelocity(first, forward, kLimits, 1.0f, kStep);
  EXPECT_FLOAT_EQ(glm::length(second), 15.0f);
}

TEST(CarMotion, SpeedGrowsByTheAccelerationWithinTheLimits) {
  struct Case {
    float speed;
    SpeedLimits limits;
    float expected;
  };
  const Case cases[] = {
      {16.0f, kLimits, 16.0f + 4.0f * kStep},  // accelerating
      {19.99f, kLimits, 20.0f},                // capped at the maximum
      {25.0f, kLimits, 20.0f},                 // a fast car is brought back
      {3.0f, kLimits, 15.0f},                  // raised to the minimum
      {10.0f, {18.0f, 12.0f}, 18.0f},          // crossed limits: the minimum wins
  };
  for (const auto& c : cases) {
    // The acceleration is 4 here, so one step adds 0.08: 16 becomes 16.08, and 19.99 would reach
    // 20.07 without the cap.
    const glm::vec3 v = nextVelocity({0, 0, c.speed}, {0, 0, 1}, c.limits, 4.0f, kStep);
    EXPECT_NEAR(glm::length(v), c.expected, 1e-4) << "speed " << c.speed;
  }
}

TEST(CarMotion, TheHeadingBlendsTowardsTheFacingWithoutRenormalising) {
  const glm::vec3 v = nextVelocity({20, 0, 0}, {0, 0, 1}, kLimits, 0.0f, kStep);
  EXPECT_FLOAT_EQ(v.x, 20.0f * 0.97f);
  EXPECT_FLOAT_EQ(v.z, 20.0f * 0.03f);
  EXPECT_LT(glm::length(v), 20.0f) << "a sliding car runs slightly below its speed";
}

TEST(CarMotion, SteeringFollowsInputAtFiveAndReturnsAtTen) {
  const float dt = 1.0f / 60.0f;
  EXPECT_FLOAT_EQ(smoothSteering(0.0f, 1.0f, dt), 5.0f * dt);
  EXPECT_FLOAT_EQ(smoothSteering(0.0f, -1.0f, dt), -5.0f * dt);
  EXPECT_FLOAT_EQ(smoothSteering(1.0f, 0.0f, dt), 1.0f - 10.0f * dt);
  // Unclamped, the rate would be 5 * 0.5 = 2.5 and the steering would overshoot the input to 0.45.
  EXPECT_FLOAT_EQ(smoothSteering(0.2f, 0.3f, 0.5f), 0.3f) << "the rate is clamped to 1";
}

TEST(CarMotion, LensWidensFromSixtyToSeventyFiveWithSpeed) {
  // 17.5 is halfway through the speed range, so it gets half of the 15 degrees of widening.
  const std::pair<float, float> cases[] = {
      {0.0f, 60.0f}, {15.0f, 60.0f}, {17.5f, 67.5f}, {20.0f, 75.0f}, {30.0f, 75.0f}};
  for (const auto& [speed, fov] : cases) EXPECT_FLOAT_EQ(lensTarget(speed, kLimits), fov) << speed;
  // A level without a speed range must not produce a broken lens.
  EXPECT_FLOAT_EQ(lensTarget(15.0f, {15.0f, 15.0f}), 60.0f);
  EXPECT_FLOAT_EQ(lensTarget(16.0f, {15.0f, 15.0f}), 75.0f);
}

TEST(CarMotion, TireSquealFollowsTheSlide) {
  const glm::vec3 forward{0, 0, 1};
  EXPECT_FLOAT_EQ(slideMeasure(forward, {0, 0, 10}), 1.0f);
  EXPECT_FLOAT_EQ(slideMeasure(forward, glm::vec3(0.0f)), 0.0f) << "a car at rest measures 0";
  // The volume is what the measure lacks to 0.9, held between 0 and 0.1.
  const std::pair<float, float> cases[] = {
      {1.0f, 0.0f}, {0.9f, 0.0f}, {0.85f, 0.05f}, {0.8f, 0.1f}, {0.0f, 0.1f}};
  for (const auto& [slide, volume] : cases) EXPECT_NEAR(tireVolume(slide), volume, 1e-6) << slide;
}

TEST(CarMotion, EnginePitchRisesWithTheSpeedAboveTheMinimum) {
  EXPECT_FLOAT_EQ(enginePitchTarget(0.8f, 15.0f, kLimits), 0.8f);
  EXPECT_FLOAT_EQ(enginePitchTarget(0.8f, 20.0f, kLimits), 1.8f);
  EXPECT_FLOAT_EQ(enginePitchTarget(0.8f, 10.0f, kLimits), 1.8f) << "the distance below counts the same";
  EXPECT_FLOAT_EQ(enginePitchTarget(0.8f, 16.0f, {15.0f, 15.0f}), 1.8f);
}

}  // namespace
