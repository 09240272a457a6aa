// The moments between the rules: the switch to the space view at the portal
// and back at the next start, and a respawn. Neither may show as a cut.
#include "support/GameWorld.h"

#include "engine/effects/ParticleEffect.h"
#include "engine/effects/RadialMask.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "game/level/DisolverCurve.h"
#include "game/level/SpaceCamera.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace {

using game::MapManager;
using testing_support::GameWorld;

struct Pose {
  glm::vec3 position;
  glm::vec3 forward;
};

Pose poseOf(const engine::Transform& t) {
  return {t.position(), t.forward()};
}

// Whether `point` lies within the vertical field of view `degrees` of a
// camera at `pose` (and ahead of it).
bool inView(const Pose& pose, const glm::vec3& point, float degrees) {
  const glm::vec3 to = glm::normalize(point - pose.position);
  return glm::dot(to, pose.forward) > std::cos(glm::radians(degrees * 0.5f));
}

// Within a few centimetres: the game camera may take one more physics step
// in the frame the view switches.
void expectSamePose(const Pose& a, const Pose& b, const char* when) {
  EXPECT_LT(glm::distance(a.position, b.position), 0.05f) << when;
  EXPECT_GT(glm::dot(a.forward, b.forward), 0.9999f) << when;
}

struct PortalMoment : ::testing::Test {
  GameWorld world{
      {testing_support::straightLevel("Level 1", 200), testing_support::straightLevel("Level 2", 200)},
      0,
      true};  // hard mode: no tutorial on the first level
  engine::GameObject* space = nullptr;
  engine::Transform* gameCamera = nullptr;
  void SetUp() override {
    world.load();
    space = world.map().spaceCam;
    gameCamera = &world.session().parts().mainCamera->transform();
  }
  // The space view's pose and what it shows, while it is the camera in use.
  Pose shown() const { return poseOf(space->transform()); }
};

TEST_F(PortalMoment, TheSpaceViewTakesOverWhereTheGameCameraIsAndKeepsTheCarInView) {
  int frames = 0;
  while (!space->activeSelf() && frames++ < 60 * 30) world.frames(1);
  ASSERT_TRUE(space->activeSelf()) << "the car reached the portal";
  expectSamePose(shown(), poseOf(*gameCamera), "in the frame of the switch");

  // Through the dissolve and the gate's growth: the car always in view, the
  // camera never jumping; at the end the stargate is in view, whole.
  Pose last = shown();
  while (world.map().animating) {
    world.frames(1);
    const Pose now = shown();
    EXPECT_LT(glm::distance(now.position, last.position), 1.0f) << "no cut";
    // The middle of the car's body, within the camera's 60 degrees.
    EXPECT_TRUE(inView(now, world.car().transform().position() + glm::vec3(0, 0.6f, 0), 60.0f));
    last = now;
  }
  const glm::vec3 gate = world.map().stargate->position();
  EXPECT_TRUE(inView(shown(), gate, 40.0f)) << "the gate's centre well inside the picture";
  EXPECT_EQ(world.map().stargate->localScale.x, 1.0f);
  EXPECT_LT(world.map().terrainDisolver->radius(), 1e-3f);
  EXPECT_LT(
      glm::distance(world.map().terrainDisolver->transform().position(), world.car().transform().position()),
      1e-3f)
      << "the level dissolved towards the car";
}

TEST_F(PortalMoment, TheNextStartGlidesBackOntoTheGameCameraAndHandsOverThere) {
  int frames = 0;
  while ((!space->activeSelf() || world.map().animating) && frames++ < 60 * 30) world.frames(1);
  ASSERT_TRUE(space->activeSelf());
  world.map().nextLevel();
  Pose last = shown();
  Pose beforeSwitch = last;
  while (space->activeSelf()) {
    beforeSwitch = shown();
    world.frames(1);
    if (space->activeSelf()) {
      EXPECT_LT(glm::distance(shown().position, last.position), 1.5f) << "no cut";
      last = shown();
    }
  }
  // The first frame of the game camera follows on from the last of the space view.
  EXPECT_LT(glm::distance(poseOf(*gameCamera).position, beforeSwitch.position), 0.5f);
  EXPECT_GT(glm::dot(poseOf(*gameCamera).forward, beforeSwitch.forward), 0.999f);
}

TEST(RespawnMoment, TheSpawnPointFlashesAndTheCarDissolvesBackIn) {
  GameWorld world({testing_support::bendLevel("Level 1")}, 0, true);
  world.load();
  const engine::ParticleEffect* flash = world.session().parts().levels[0].respawn;
  ASSERT_NE(flash, nullptr);
  ASSERT_EQ(world.level(0).respawnEffect, flash);
  game::DisolverCurve& mask = *world.map().carDisolver;
  auto radius = [&] {
    return world.scene().shaderGlobals().getVector("_CarDissolve").value_or(glm::vec4(-1)).w;
  };
  int frames = 0;
  while (world.progression().empty() && frames++ < 60 * 20) world.frames(1);
  ASSERT_EQ(world.progression().size(), 1u) << "the car left the road once";
  EXPECT_EQ(flash->playCount(), 1);
  EXPECT_TRUE(mask.appearing());
  const float width = world.level(0).width;
  EXPECT_LT(radius(), 0.2f * width) << "the car is (nearly) gone in the frame it is put back";
  float previous = radius();
  while (mask.appearing()) {
    world.frames(1);
    EXPECT_GE(radius(), previous) << "and grows back, never shrinking";
    previous = radius();
  }
  world.frames(1);
  EXPECT_FLOAT_EQ(radius(), width) << "then the mask is as wide as the road again";
  EXPECT_EQ(flash->playCount(), 1) << "one flash per respawn";
}

}  // namespace
