// What buildMainScene hands back is what the game itself drives: the same
// levels, cubes, gates, car pieces and cameras the components were given.
#include "engine/effects/VirtualCamera.h"
#include "engine/path/BezierPath.h"
#include "engine/path/scene/RoadComponents.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/scenes/MainScene.h"
#include "game/vehicle/CameraFollow.h"
#include "game/vehicle/Car.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::GameWorld;

TEST(MainSceneParts, EveryPartIsTheOneTheGameDrives) {
  GameWorld world({testing_support::straightLevel("Level 1"), testing_support::bendLevel("Level 2")});
  world.load();
  world.frames(1);
  const game::MainSceneParts& parts = world.session().parts();

  game::MapManager& map = world.map();
  EXPECT_EQ(parts.map, &map);
  ASSERT_EQ(parts.levels.size(), 2u);
  for (std::size_t i = 0; i < parts.levels.size(); ++i) {
    const game::LevelParts& level = parts.levels[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(level.level, map.levels[i]);
    EXPECT_EQ(&level.gate->transform(), &level.level->portal->child(0));
  }
  ASSERT_NE(parts.levels[0].road, nullptr);
  ASSERT_NE(parts.levels[0].roadPath, nullptr);
  EXPECT_EQ(parts.levels[0].road->gameObject().getComponent<engine::PathComponent>(),
            parts.levels[0].roadPath);
  EXPECT_EQ(map.levels[0]->road, parts.levels[0].road);
  // The road of a level not on show waits for its first showing.
  EXPECT_EQ(parts.levels[1].road, nullptr);
  EXPECT_EQ(parts.levels[1].roadPath, nullptr);
  // Only the level on show has woken, and with it its cubes.
  const auto& cubes = map.levels[0]->cubes();
  ASSERT_EQ(parts.levels[0].cubes.size(), cubes.size());
  for (std::size_t i = 0; i < cubes.size(); ++i)
    EXPECT_EQ(&parts.levels[0].cubes[i]->transform(), cubes[i]->cube);
  EXPECT_TRUE(parts.levels[1].cubes.empty());

  game::Car& car = world.car();
  ASSERT_EQ(parts.car.car, &car);
  ASSERT_EQ(car.wheels.size(), parts.car.wheels.size());
  for (std::size_t i = 0; i < car.wheels.size(); ++i) EXPECT_EQ(parts.car.wheels[i], car.wheels[i]);
  EXPECT_EQ(parts.car.leftTrail, car.leftTrail);
  EXPECT_EQ(parts.car.rightTrail, car.RightTrail);
  ASSERT_EQ(car.TireTracks.size(), 2u);
  EXPECT_EQ(parts.car.tireTracks[0], car.TireTracks[0]);
  EXPECT_EQ(parts.car.tireTracks[1], car.TireTracks[1]);

  ASSERT_NE(parts.mainCamera, nullptr);
  EXPECT_EQ(parts.mainCamera->gameObject().getComponent<game::CameraFollow>()->carTransform,
            &car.transform());
  EXPECT_EQ(parts.menuCamera, map.menuCam);
  EXPECT_EQ(parts.spaceCamera, map.spaceCam);
  EXPECT_EQ(&parts.stargate->transform(), map.stargate);
  EXPECT_EQ(parts.sun, map.sun);
  EXPECT_EQ(parts.terrain, map.terrain);
  // Authored references the level manager holds without using them.
  ASSERT_NE(map.carReflectionProbe, nullptr);
  EXPECT_EQ(map.carReflectionProbe->transform().parent(), &car.transform()) << "it rides with the car";
  EXPECT_NE(map.postProcessing, nullptr);
}

TEST(MainSceneParts, TheRoadIsTheLoadersPathWhenItWasBuiltFromTheLevelsPoints) {
  game::LevelData loaded = testing_support::straightLevel("Level 1");
  loaded.roadPath = std::make_shared<const engine::BezierPath>(*engine::BezierPath::build(loaded.roadPoints));
  // A level whose points changed after its path was built gets a road of
  // its own points, not the stale path.
  game::LevelData moved = loaded;
  moved.name = "Level 2";
  for (auto& point : moved.roadPoints) point.x += 30.0f;
  GameWorld world({loaded, moved});
  world.load();
  const game::MainSceneParts& parts = world.session().parts();
  ASSERT_EQ(parts.levels.size(), 2u);
  ASSERT_NE(parts.levels[0].roadPath, nullptr);
  EXPECT_EQ(&parts.levels[0].roadPath->path(), loaded.roadPath.get());

  // Level 2's road is built when it is first shown, from its own points.
  game::Level& second = *world.map().levels[1];
  second.gameObject().setActive(true);
  const auto* path = second.gameObject().getComponentInChildren<engine::PathComponent>();
  ASSERT_NE(path, nullptr);
  EXPECT_NE(&path->path(), loaded.roadPath.get());
  EXPECT_EQ(path->path().anchors(), moved.roadPoints);
  // The level woke with its road in place.
  EXPECT_EQ(second.path, &path->path());
  ASSERT_NE(second.road, nullptr);
  EXPECT_GT(second.width, 0.0f);
}

}  // namespace
