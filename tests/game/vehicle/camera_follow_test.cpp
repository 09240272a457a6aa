/*
 * Checks how the camera trails the car, first through the pure step function and then in a loaded
 * world. A step takes the camera's pose, the car's position, a world-space offset, two rates and a
 * time step, and returns the next pose. The first two tests fix its arithmetic, and the last
 * drives a turning car to see that the component keeps the same behaviour over many frames.
 */
#include "engine/effects/VirtualCamera.h"
#include "support/GameWorld.h"

#include "game/vehicle/CameraFollow.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using game::follow::Pose;
using game::follow::step;

TEST(CameraFollow, ClosesFourPercentPerStepAndLooksATenthOfTheWay) {
  const Pose camera{{0, 5, -10}, glm::quat(1, 0, 0, 0)};
  const glm::vec3 car{0, 0, 10};
  const glm::vec3 offset{0, 5, -10};
  // The share closed is rate times step: 2 * 0.02 = 0.04 for the position and 5 * 0.02 = 0.1 for
  // the rotation. The camera starts 10 from its goal, so 9.6 is left.
  const Pose next = step(camera, car, offset, 2.0f, 5.0f, 0.02f);
  const glm::vec3 goal = car + offset;
  EXPECT_NEAR(glm::distance(next.position, goal), 0.96f * glm::distance(camera.position, goal), 1e-4);

  // The look direction starts from the camera's position before the move; using the moved one
  // would give another rotation.
  const glm::quat look = engine::lookRotation(car - camera.position);
  const glm::quat expected = glm::normalize(camera.rotation * 0.9f + look * 0.1f);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::fabs(glm::dot(next.rotation, expected)), 1.0f, 1e-6);
}

TEST(CameraFollow, ARateTimesStepOfOneOrMoreLandsOnTheTarget) {
  const Pose camera{{3, 2, 1}, glm::quat(1, 0, 0, 0)};
  const glm::vec3 car{10, 0, 50};
  // The shares are 60 * 0.02 = 1.2 and 50 * 0.02 = 1. The first has to be cut to 1, or the camera
  // would overshoot its goal by a fifth.
  const Pose next = step(camera, car, {0, 4, -8}, 60.0f, 50.0f, 0.02f);
  EXPECT_NEAR(glm::distance(next.position, car + glm::vec3(0, 4, -8)), 0.0f, 1e-5);
  const glm::vec3 facing = next.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(facing, glm::normalize(car - camera.position)), 1.0f, 1e-5)
      << "looks from where it was before the move";
}

TEST(CameraFollow, TheOffsetStaysInWorldSpaceWhenTheCarTurns) {
  // A road wide enough that a car turning in circles stays on it.
  testing_support::GameWorld world({testing_support::straightLevel("Level 1", 400, 60)});
  world.load();
  ASSERT_NE(world.session().parts().mainCamera, nullptr);
  engine::GameObject* cameraObject = &world.session().parts().mainCamera->gameObject();
  auto* follow = cameraObject->getComponent<game::CameraFollow>();
  ASSERT_NE(follow, nullptr);
  world.frames(1);
  // Taken before any steering, as the reference for the turned car.
  const glm::vec3 offset = follow->absoluteInitCameraPosition;
  world.car().inputValue = 1.0f;
  world.seconds(2);
  const glm::vec3 trailing = cameraObject->transform().position() - world.car().transform().position();
  // The camera lags the moving car but keeps the authored height and side.
  EXPECT_NEAR(trailing.y, offset.y, 1.0f);
  EXPECT_LT(glm::distance(trailing, offset), 12.0f);
  const glm::vec3 facing = cameraObject->transform().forward();
  const glm::vec3 toCar =
      glm::normalize(world.car().transform().position() - cameraObject->transform().position());
  // A dot product of 0.95 allows about 18 degrees between the view and the car.
  EXPECT_GT(glm::dot(facing, toCar), 0.95f) << "keeps the car in view";
}

}  // namespace
