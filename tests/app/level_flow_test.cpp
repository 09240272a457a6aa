/*
 * Plays the real game frame by frame without a window, then compares three records of the same
 * run: the live game state, the key-value store and the JSON-lines trace. The state is read while
 * the game object exists, the trace only after it is gone.
 */
#include "app/GameApp.h"

#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The autopilot drives levels 1 to 3 in order, going on from the loading
// screen each time, as a player would.
TEST(LevelFlow, TheAutopilotCompletesTheFirstThreeLevelsInOrder) {
  // A run that was aborted leaves this folder behind, and an old store would change the saved
  // progress checked below.
  const fs::path dir = fs::temp_directory_path() / "neon-level-flow";
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::Options options;
  options.headless = true;
  options.level = 1;
  options.autopilot = true;
  options.dataDir = (dir / "data").string();
  options.tracePath = (dir / "t.jsonl").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  std::vector<int> cubesTaken;
  {
    app::GameApp game(options);
    ASSERT_EQ(game.start(), 0);
    for (int level = 0; level < 3; ++level) {
      int frames = 0;
      // Waits for the map animation as well as the level's end, for at most 60 * 120 = 7200
      // frames, two minutes at 60 a second.
      while (!(game::Car::instance->levelEnded && !game::MapManager::instance->animating) &&
             frames < 60 * 120) {
        game.frame();
        ++frames;
      }
      ASSERT_TRUE(game::Car::instance->levelEnded) << "level " << level + 1 << " not finished in two minutes";
      EXPECT_EQ(game::UIManager::instance->screen, "loading");
      // Taken before nextLevel(), so the count belongs to the level just won.
      cubesTaken.push_back(game::DataCube::numberCollected);
      if (level < 2) {
        game::MapManager::instance->nextLevel();
        ASSERT_EQ(game::MapManager::getCurrentLevelIndex(), level + 1);
      }
    }
    // Stored levels count from 0, so 2 means level 3.
    EXPECT_EQ(game.store().getInt("maxLevel", -1), 2);
    for (int level = 0; level < 3; ++level)
      EXPECT_EQ(game.store().getInt("datacubes-" + std::to_string(level), -1), cubesTaken[level]);
  }

  std::vector<std::string> story;
  std::ifstream in(dir / "t.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    const auto event = nlohmann::json::parse(line);
    // Failed attempts are left out, so a crash and retry on the way does not change the expected
    // story.
    if (event["kind"] == "progression" && event["status"] != "fail")
      story.push_back(event["status"].get<std::string>() + " " + event["progression02"].get<std::string>());
  }
  // Level 1 starts in direct play without a start transition, so without a start event.
  EXPECT_EQ(story,
            (std::vector<std::string>{"complete 1", "start 2", "complete 2", "start 3", "complete 3"}));
  fs::remove_all(dir);
}

}  // namespace
