#include "game/level/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const char* kGood = R"({
  "name": "Level 1",
  "road": { "width": 6, "points": [[0, 0, 0], [0, 0, 60], [20, 0, 120]] },
  "minSpeed": 15, "maxSpeed": 20, "maxSpeedHard": 24,
  "spawn": { "position": [0, 0.3, 4], "yaw": 10 },
  "dataCubes": [[0, 1, 60]],
  "portal": [20, 0, 115]
})";

TEST(LevelFile, ReadsEveryField) {
  std::string error;
  const auto level = game::parseLevel(kGood, "level01.json", &error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->name, "Level 1");
  EXPECT_EQ(level->roadPoints.size(), 3u);
  EXPECT_EQ(level->roadWidth, 6.0f);
  EXPECT_EQ(level->maxSpeedHard, 24.0f);
  EXPECT_EQ(level->spawnPosition, glm::vec3(0, 0.3f, 4));
  EXPECT_EQ(level->spawnYaw, 10.0f);
  EXPECT_EQ(level->dataCubes.size(), 1u);
  EXPECT_EQ(level->portal, glm::vec3(20, 0, 115));
}

TEST(LevelFile, AMalformedLevelIsRejectedNamingTheFileAndTheFault) {
  struct Case {
    std::string from, to, fault;
  };
  const Case cases[] = {
      {"{", "[", "not valid JSON"},
      {R"("name": "Level 1",)", "", "missing \"name\""},
      {R"("width": 6)", R"("width": "wide")", "\"width\" in \"road\" must be a number"},
      {R"("width": 6)", R"("width": -1)", "\"width\" in \"road\" must be between"},
      {R"([[0, 0, 0], [0, 0, 60], [20, 0, 120]])", R"([[0, 0, 0]])", "at least 2 points, got 1"},
      {R"([0, 0, 60], [20)", R"([0, 0, 0], [20)", "repeats the point before it"},
      {R"([0, 0, 60])", R"([0, 0])", "entry 1 must be [x, y, z]"},
      {R"("maxSpeed": 20)", R"("maxSpeed": 10)", "\"maxSpeed\" must be above \"minSpeed\""},
      {R"("portal": [20, 0, 115])", R"("portal": [20, 0, 1e9])", "the portal lies outside the world"},
      {R"("yaw": 10)", R"("yaw": null)", "\"yaw\" in \"spawn\" must be a number"},
  };
  for (const auto& c : cases) {
    std::string text = kGood;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(game::parseLevel(text, "level07.json", &error)) << c.fault;
    EXPECT_EQ(error.rfind("level07.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

TEST(LevelFile, TheListRefusesMissingFilesAndPathsOutsideTheFolder) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-level-list";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "level01.json") << kGood;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"levels": ["level01.json", "level02.json"]})", "level02.json: cannot be read"},
      {R"({"levels": ["../level01.json"]})", "is not a level file name"},
      {R"({"levels": []})", "at least one file"},
  };
  for (const auto& [list, fault] : cases) {
    std::ofstream(dir / "levels.json") << list;
    std::string error;
    EXPECT_FALSE(game::loadLevelList(dir, &error));
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
  std::ofstream(dir / "levels.json") << R"({"levels": ["level01.json"]})";
  std::string error;
  const auto levels = game::loadLevelList(dir, &error);
  ASSERT_TRUE(levels) << error;
  EXPECT_EQ(levels->size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(LevelFile, TheShippedLevelsLoad) {
  std::string error;
  const auto levels =
      game::loadLevelList(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "levels", &error);
  ASSERT_TRUE(levels) << error;
  EXPECT_GE(levels->size(), 3u);
}

}  // namespace
