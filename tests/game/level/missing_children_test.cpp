// A scene built without a part that the game is handed (a level's spawn
// point, a cube's particle effect and visible cube, a portal's gate) keeps
// running and says which object is missing what.
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(LevelLayout, AMissingPartIsOneErrorLineNamingTheObjectNotACrash) {
  auto store = engine::KeyValueStore::inMemory();
  engine::Services services;
  services.store = store.get();
  engine::LogCapture log;
  {
    engine::Scene scene("Main", services);
    engine::GameObject& mapObject = scene.createObject("MapManager");
    engine::GameObject& holder = scene.createObject("Levels", &mapObject);
    engine::GameObject& levelObject = scene.createObject("Level 1", &holder);  // no spawn point
    engine::GameObject& portal = scene.createObject("Portal");                 // no gate
    auto& level = levelObject.addComponent<game::Level>();
    level.portal = &portal.transform();
    auto& map = mapObject.addComponent<game::MapManager>();
    map.levelsHolder = &holder.transform();
    map.startMenu = false;  // places the car on the spawn point at once
    auto& cube = scene.createObject("DataCube 1").addComponent<game::DataCube>();  // no effect, no cube

    scene.begin();
    scene.fixedStep();
    scene.frameUpdate();
    level.shatter();
    level.retry();
    cube.collect();
    EXPECT_TRUE(cube.collected());
    cube.retry();
    EXPECT_FALSE(cube.collected());
    scene.frameUpdate();
  }
  for (const char* line : {"'Level 1' has no spawn point", "'DataCube 1' has no particle effect",
                           "'DataCube 1' has no visible cube", "'Level 1' has no portal gate"})
    EXPECT_TRUE(log.contains(line)) << line;
}

}  // namespace
