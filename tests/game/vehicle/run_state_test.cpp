#include "support/GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/physics/scene/RigidBody.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace {

using game::Car;
using testing_support::GameWorld;
using testing_support::straightLevel;

// What each hook does in each run state, observed over half a second.
TEST(RunStates, EachStateGatesTheHooksAsTheTableSays) {
  struct Row {
    const char* state;
    void (*enter)();
    bool drives;      // physics step moves and yaws the car
    bool lensMoves;   // field of view follows the speed
    bool tiresQuiet;  // tire volume 0
    bool positionSteering;
    bool portalEndsTheRun;  // a portal contact completes the level
  };
  const Row rows[] = {
      {"running", [] {}, true, true, false, true, true},
      {"paused", [] { Car::pauseGame(); }, false, false, true, false, true},
      {"level ended", [] { Car::endLevel(); }, false, true, true, false, false},
      {"menu", [] { Car::startMenu(); }, false, false, true, false, false},
  };
  for (const Row& row : rows) {
    GameWorld world({straightLevel("Level 1", 400, 6)});
    world.load();
    world.seconds(1);
    Car& car = world.car();
    // A slide, so that the running car would squeal.
    car.rigidbody->setVelocity(glm::vec3(8.0f, 0.0f, 14.0f));
    row.enter();
    car.cam->fieldOfView = 90.0f;
    const glm::vec3 before = car.transform().position();
    const glm::vec3 forwardBefore = car.transform().forward();
    car.inputValue = 1.0f;
    world.frames(30);

    const bool moved = glm::distance(car.transform().position(), before) > 1.0f;
    const bool turned = glm::dot(car.transform().forward(), forwardBefore) < 0.999f;
    EXPECT_EQ(moved && turned, row.drives) << row.state;
    EXPECT_EQ(car.cam->fieldOfView != 90.0f, row.lensMoves) << row.state;
    if (row.tiresQuiet) {
      EXPECT_EQ(car.tireAudio->volume, 0.0f) << row.state;
    }
    EXPECT_GT(car.steering, 0.5f) << row.state << ": the smoothing runs in every state";
    // The front wheels turn with it, to the side the car turns to.
    for (std::size_t i = 0; i < 2; ++i) {
      const engine::Transform& pivot = *car.wheels.at(i)->parent();
      EXPECT_GT(glm::dot(pivot.forward(), car.transform().right()),
                0.5f * std::sin(glm::radians(car.wheelsMaxAngle)))
          << row.state << ": front wheel " << i << " points right";
    }

    engine::InputCallbackContext pointer;
    pointer.phase = engine::InputPhase::Performed;
    pointer.vector2Value = {10.0f, 10.0f};
    car.touching = true;
    car.inputValue = 0.0f;
    car.setMousePos(pointer);
    EXPECT_EQ(car.inputValue == -1.0f, row.positionSteering) << row.state;

    // Into the portal: once per run, never after the run has ended.
    car.transform().setPosition(world.level(0).portal->position());
    world.frames(2);
    EXPECT_EQ(world.traced("level").size(), row.portalEndsTheRun ? 1u : 0u) << row.state;
  }
}

TEST(RunStates, TheEnginePitchFollowsSpeedEasesToOneOrHolds) {
  const std::pair<const char*, void (*)()> cases[] = {{"paused", [] { Car::pauseGame(); }},
                                                      {"level ended", [] { Car::endLevel(); }}};
  for (const auto& [state, enter] : cases) {
    GameWorld world({straightLevel("Level 1")});
    world.load();
    world.seconds(2);
    Car& car = world.car();
    EXPECT_GT(car.engineAudio->pitch, car.initialEnginePitch) << "running: rises with the speed";
    car.engineAudio->pitch = 2.0f;
    enter();
    world.seconds(3);
    if (std::string(state) == "paused") {
      EXPECT_EQ(car.engineAudio->pitch, 2.0f) << state;
    } else {
      EXPECT_NEAR(car.engineAudio->pitch, 1.0f, 0.06f) << state;
    }
  }
}

}  // namespace
