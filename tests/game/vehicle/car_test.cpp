/*
 * Drives the whole car through a headless GameWorld and checks what a player would notice: staying
 * on the road, respawning, steering, pausing, the portal, the menu and the engine's sound. Each
 * test builds its levels, calls load() and only then reaches for the car, which is a class-wide
 * instance. Time advances only through frames(), seconds() or a direct fixedStep(), so a test
 * decides exactly how far the run has got. State changes go through the static calls of game::Car
 * and are read back from the car, its rigid body and the session's trace.
 */
#include "support/GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/TrailEffect.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/GameObject.h"

#include "game/ui/UIManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <vector>

namespace {

using testing_support::bendLevel;
using testing_support::GameWorld;
using testing_support::straightLevel;

// The constraints are compared as whole values: a held car must have exactly kFrozen, and a
// released one must be back to exactly kAuthored with no extra bit left behind.
constexpr uint32_t kAuthored = engine::FreezeRotation;
constexpr uint32_t kFrozen = engine::FreezeRotation | 2u | 8u;

// Relies on the spawn point being the first child of the level's object, and on load() having
// built the level.
glm::vec3 spawnOf(GameWorld& world, int level = 0) {
  return world.level(level).gameObject().child(0).transform().position();
}

TEST(Car, DrivesStraightOnTheRoadBetweenTheLevelsSpeeds) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  EXPECT_EQ(world.services.time.targetFrameRate, 60);
  world.seconds(3);
  game::Car& car = world.car();
  const glm::vec3 p = car.transform().position();
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f) << "resting on the road under gravity";
  // The car spawns at z = 4, and three seconds at the minimum speed of 15 add about 45, so 40
  // leaves a little room for the slow first step.
  EXPECT_GT(p.z, 40.0f);
  const float speed = car.rigidbody->speed();
  EXPECT_GE(speed, 15.0f - 0.01f);
  EXPECT_LE(speed, 20.0f + 0.01f);
  EXPECT_TRUE(world.progression().empty()) << "no respawn on a straight road";
  const auto published = world.scene().shaderGlobals().getVector("_CharacterPosition");
  ASSERT_TRUE(published.has_value());
  // At the top speed of 20 the car covers 0.33 in one frame, so half a unit allows for a position
  // that is one frame old.
  EXPECT_NEAR(glm::distance(glm::vec3(*published), p), 0.0f, 0.5f);
}

TEST(Car, LeavingTheRoadRespawnsAtTheSpawnPointAndCountsAFail) {
  GameWorld world({bendLevel("Level 1")});
  world.load();
  game::Car& car = world.car();
  int respawns = 0;
  // Stops in the very frame of the first respawn, before the car can drive away again, so the
  // checks below still find it at the spawn point. The limit of 8 s keeps a car that never
  // respawns from looping forever.
  for (int frame = 0; frame < 60 * 8 && respawns == 0; ++frame) {
    world.frames(1);
    respawns = static_cast<int>(world.progression().size());
  }
  ASSERT_EQ(respawns, 1) << "without steering the car runs off the bend";
  EXPECT_LT(glm::distance(car.transform().position(), spawnOf(world)), 0.5f);
  EXPECT_EQ(car.steering, 0.0f);
  EXPECT_EQ(car.despawnAudio->playCount(), 1);
  EXPECT_GE(car.despawnAudio->pitch, 0.95f);
  EXPECT_LE(car.despawnAudio->pitch, 1.05f);
  for (auto* track : car.TireTracks) EXPECT_EQ(track->clearCount(), 1);
  EXPECT_EQ(world.progression()[0]["status"], "fail");
}

TEST(Car, ADistanceEqualToTheRoadWidthIsStillOnTheRoad) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  world.frames(1);
  game::Car& car = world.car();
  // The road is 6 wide and the car may be a full 6 from its centre line, not just 3. The case that
  // respawns comes last, so the reset cannot influence the other one. At z = 50 the car is far
  // from the spawn at z = 4, so the two outcomes cannot be confused.
  for (const auto& [x, respawns] : {std::pair{6.0f, false}, std::pair{6.01f, true}}) {
    car.transform().setPosition({x, 0.0f, 50.0f});
    world.scene().fixedStep();
    const bool backAtSpawn = glm::distance(car.transform().position(), spawnOf(world)) < 1.0f;
    EXPECT_EQ(backAtSpawn, respawns) << "x = " << x;
  }
}

TEST(Car, SteeringTurnsTheCarToTheRight) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  world.car().inputValue = 1.0f;
  world.seconds(1);
  // The steering closes 5/60 of the remaining gap each frame, which after 60 frames leaves less
  // than 1% of it.
  EXPECT_GT(world.car().steering, 0.9f);
  EXPECT_GT(world.car().transform().forward().x, 0.2f);
  EXPECT_GT(world.car().transform().position().x, 0.5f);
}

TEST(Car, PauseFreezesAndKeepsTheVelocityThatResumeRestores) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  world.seconds(1);
  game::Car& car = world.car();
  const glm::vec3 before = car.rigidbody->velocity();
  game::Car::pauseGame();
  game::Car::pauseGame();  // the second pause changes nothing
  EXPECT_TRUE(car.paused);
  // If the second pause saved the velocity again, it would store that of a body already frozen,
  // and resuming would leave the car standing.
  EXPECT_EQ(car.pauseVelocity, before);
  EXPECT_EQ(car.rigidbody->constraints(), kFrozen);
  EXPECT_FALSE(car.engineAudio->isPlaying());
  const float z = car.transform().position().z;
  world.seconds(1);
  EXPECT_NEAR(car.transform().position().z, z, 1e-3) << "a paused car stays put";
  EXPECT_EQ(car.rigidbody->speed(), 0.0f) << "a frozen car resting on the road stands exactly still";

  game::Car::resumeGame();
  EXPECT_FALSE(car.paused);
  EXPECT_EQ(car.rigidbody->constraints(), kAuthored);
  EXPECT_EQ(car.rigidbody->velocity(), before);
  EXPECT_TRUE(car.engineAudio->isPlaying());
}

TEST(Car, ThePortalEndsTheRunAndTheCarSlowsToExactlyZero) {
  // At some heights the car's pose rounds on its way through the collider's
  // offset and back; that must not count as a move of the car.
  for (const float height : {0.0f, -0.9f, -0.62f, 2.9f}) {
    auto level = straightLevel("Level 1", 200);
    // Road, spawn, portal and cubes must all be shifted by the same height. The spawn and the
    // cubes are added to rather than set, because they sit 0.3 and 1 above the road.
    for (auto& point : level.roadPoints) point.y = height;
    level.spawnPosition.y += height;
    level.portal = {0, height, 120};
    for (auto& cube : level.dataCubes) cube.y += height;
    GameWorld world({level});
    world.load();
    game::Car& car = world.car();
    // From z = 4 to the portal at 120 takes under 8 s even at the minimum speed, so 10 s is
    // enough.
    for (int frame = 0; frame < 60 * 10 && !car.levelEnded; ++frame) world.frames(1);
    ASSERT_TRUE(car.levelEnded) << height;
    EXPECT_EQ(game::DataCube::numberCollected, 3) << "the cubes on the road were taken on the way";
    EXPECT_EQ(car.rigidbody->constraints(), kFrozen);
    world.seconds(5);
    // Compared with exactly zero on purpose: a car that still creeps would fail here, as would a
    // slow-down routine that never finishes, which the next check counts.
    EXPECT_EQ(car.rigidbody->speed(), 0.0f) << "road at " << height;
    EXPECT_EQ(world.scene().routines().count(), 0u) << "the slow-down has ended, road at " << height;
    EXPECT_NEAR(car.engineAudio->pitch, 1.0f, 0.05f) << "the engine eases towards 1";
    EXPECT_EQ(car.tireAudio->volume, 0.0f);

    // On the first level the new run opens the tutorial, which holds the
    // car until it is closed.
    game::Car::startLevel();
    EXPECT_FALSE(car.levelEnded);
    EXPECT_TRUE(car.paused);
    game::UIManager::instance->closeTuto();
    EXPECT_EQ(car.rigidbody->constraints(), kAuthored);
  }
}

// The view leaves the car at the portal: its engine dies away over a little
// more than half a second rather than cutting out, and the next run brings it
// back as smoothly.
TEST(Car, TheEngineFadesOutAtThePortalAndBackInForTheNextRun) {
  auto level = straightLevel("Level 1", 200);
  level.portal = {0, 0, 60};
  GameWorld world({level});
  world.load();
  game::Car& car = world.car();
  for (int frame = 0; frame < 60 * 10 && !car.levelEnded; ++frame) world.frames(1);
  ASSERT_TRUE(car.levelEnded);
  ASSERT_TRUE(car.engineAudio->isPlaying());
  std::vector<float> heard;
  // 45 frames are 0.75 s, enough for the whole fade. Index 20 below is the volume after 21 frames,
  // or 0.35 s, when the engine must still be heard.
  for (int frame = 0; frame < 45; ++frame) {
    world.frames(1);
    heard.push_back(car.engineAudio->volume);
  }
  EXPECT_GT(heard[0], 0.9f) << "no cut at the portal";
  for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_LE(heard[i], heard[i - 1]);
  EXPECT_GT(heard[20], 0.3f);
  EXPECT_EQ(heard.back(), 0.0f);
  game::Car::startLevel();
  // Ten frames are a sixth of a second: the volume must have left 0 but not yet reached half,
  // which rules out both a stuck and a sudden return.
  world.frames(10);
  EXPECT_GT(car.engineAudio->volume, 0.1f);
  EXPECT_LT(car.engineAudio->volume, 0.5f);
  world.seconds(1);
  EXPECT_EQ(car.engineAudio->volume, 1.0f);
}

TEST(Car, StartMenuHoldsTheCarFrozenWithBothFlags) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  // Set to something other than 0 first, so that the zero below proves startMenu() resets the
  // steering.
  world.car().steering = 0.5f;
  game::Car::startMenu();
  game::Car& car = world.car();
  EXPECT_TRUE(car.paused && car.levelEnded);
  EXPECT_EQ(car.steering, 0.0f);
  EXPECT_FALSE(car.leftTrail->emitting);
  EXPECT_EQ(car.rigidbody->constraints(), kFrozen);
  game::Car::pauseGame();
  game::Car::resumeGame();
  EXPECT_TRUE(car.paused && car.levelEnded) << "pause and resume do nothing in the menu";
}

TEST(Car, ASeededRunPlaysTheSameTwice) {
  auto run = [] {
    // The world lives inside the lambda, so the first one is gone before the second is built; two
    // at once would compete for the same Car::instance. The positions are compared exactly,
    // without a tolerance, over 5 s of driving.
    GameWorld world({bendLevel("Level 1")});
    world.load();
    world.car().inputValue = 0.4f;
    std::vector<glm::vec3> trail;
    for (int i = 0; i < 10; ++i) {
      world.seconds(0.5);
      trail.push_back(world.car().transform().position());
    }
    return trail;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
