// The follow camera after a respawn: the car appears at the spawn point far
// from where the camera is, and the camera glides back to it. On the way it
// must never pass through or just over the car, whatever the road and the
// steering did.
#include "engine/core/Random.h"
#include "engine/effects/VirtualCamera.h"
#include "support/GameWorld.h"

#include "game/level/LevelFile.h"
#include "game/vehicle/CameraFollow.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The drawn car in its own frame: 1.8 wide, 4 long, up to the roof and the
// rear wing 1.2 above the road.
const glm::vec3 kBodyCentre{0.0f, 0.6f, 0.0f};
const glm::vec3 kBodyHalfExtents{0.9f, 0.6f, 2.0f};
// Nearer than this the car fills the bottom of the picture as if the camera
// went through its roof (an unclamped glide comes within 3.3).
constexpr float kMargin = 4.5f;

float distanceToBody(const engine::Transform& car, const glm::vec3& point) {
  const glm::vec3 local = glm::inverse(car.rotation()) * (point - car.position()) - kBodyCentre;
  const glm::vec3 outside = glm::max(glm::abs(local) - kBodyHalfExtents, glm::vec3(0.0f));
  return glm::length(outside);
}

TEST(CameraFollow, KeepsClearOfTheCarsBody) {
  const glm::vec3 centre{0, 1, 0};
  // Outside the sphere the camera stays where it is; inside it moves straight out.
  EXPECT_EQ(game::follow::keepClear({0, 1, 9}, centre, 7.0f), glm::vec3(0, 1, 9));
  const glm::vec3 pushed = game::follow::keepClear({0, 4, 1}, centre, 7.0f);
  EXPECT_NEAR(glm::distance(pushed, centre), 7.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(pushed - centre), glm::normalize(glm::vec3(0, 3, 1))), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(game::follow::keepClear(centre, centre, 7.0f), centre + glm::vec3(0, 7, 0)), 0.0f,
              1e-5f)
      << "straight up from the centre itself";
  EXPECT_EQ(game::follow::keepClear({0, 1, 1}, centre, 0.0f), glm::vec3(0, 1, 1)) << "0: no limit";
}

struct Drive {
  int levelIndex;
  bool steers;  // random steering; otherwise none, off the first bend each time
};

constexpr Drive kDrives[] = {{0, false}, {0, true}, {19, true}, {38, true}};

// Drives each of kDrives for 20 s of the real levels, a new random steer
// every third of a second, and calls `each(world, camera, respawned)`
// after every frame; `respawned` when the car jumped back to its spawn.
template <typename EachFrame, typename AfterDrive>
void driveTheLevels(std::uint64_t seed, EachFrame each, AfterDrive after) {
  std::string error;
  auto levels = game::loadLevelList(std::string(NEON_SOURCE_DIR) + "/assets/levels", &error);
  ASSERT_TRUE(levels) << error;
  for (const Drive run : kDrives) {
    testing_support::GameWorld world(*levels, run.levelIndex, false);
    world.load();
    const engine::Transform& camera = world.session().parts().mainCamera->transform();
    engine::Random random(static_cast<uint64_t>(run.levelIndex) + seed);
    float steer = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      if (run.steers && frame % 20 == 0) steer = random.range(-1.0f, 1.0f);
      world.car().inputValue = steer;
      const glm::vec3 before = world.car().transform().position();
      world.frames(1);
      each(world, camera, glm::distance(before, world.car().transform().position()) > 5.0f);
    }
    SCOPED_TRACE("level " + std::to_string(run.levelIndex + 1) + (run.steers ? ", random steering" : ""));
    after();
  }
}

TEST(RespawnCamera, NeverComesNearerTheCarThanAMargin) {
  int respawns = 0;
  float closest = 1e9f;
  driveTheLevels(
      7,
      [&](testing_support::GameWorld& world, const engine::Transform& camera, bool respawned) {
        if (respawned) ++respawns;
        closest = std::min(closest, distanceToBody(world.car().transform(), camera.position()));
      },
      [&] {
        EXPECT_GE(respawns, 3);
        EXPECT_GT(closest, kMargin);
        respawns = 0;
        closest = 1e9f;
      });
}

// Gliding back to a respawned car the camera swings round, past and over
// it: its horizon stays level all the way (a tilted one reads as a glitch)
// and, once it has turned round to the car, keeps the car in the picture.
TEST(RespawnCamera, KeepsTheHorizonLevelAndTheCarInView) {
  float worstTilt = 0.0f;
  float worstOffCentre = 0.0f;
  int sinceRespawn = 1000;
  driveTheLevels(
      11,
      [&](testing_support::GameWorld& world, const engine::Transform& camera, bool respawned) {
        if (respawned) sinceRespawn = 0;
        ++sinceRespawn;
        // The tilt of the picture's horizontal axis out of the level plane.
        worstTilt = std::max(worstTilt, glm::degrees(std::asin(std::min(std::abs(camera.right().y), 1.0f))));
        const glm::vec3 toCar = glm::normalize(world.car().transform().position() - camera.position());
        const float off = glm::degrees(std::acos(std::clamp(glm::dot(toCar, camera.forward()), -1.0f, 1.0f)));
        // The first third of a second it turns round to the car put back behind it.
        if (sinceRespawn > 20) worstOffCentre = std::max(worstOffCentre, off);
      },
      [&] {
        EXPECT_LT(worstTilt, 1.0f);
        EXPECT_LT(worstOffCentre, 45.0f) << "the car within the picture as the camera passes over it";
        worstTilt = 0.0f;
        worstOffCentre = 0.0f;
        sinceRespawn = 1000;
      });
}

}  // namespace
