/*
 * Feeds level files, lists and looks to the loaders and checks both what is read and how faults
 * are reported. Most refusals start from a good text with one piece replaced, so a single fault is
 * in play each time. Errors about a level or a look must be one line that opens with the file and
 * names the fault. The list and look tests write real files into a temporary folder, which they
 * clear first and remove at the end.
 */
#include "game/level/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The malformed cases search this text for exact pieces, spacing included, so a change here may
// need the same change in their `from` strings.
const char* kGood = R"({
  "name": "Level 1",
  "road": { "width": 6, "points": [[0, 0, 0], [0, 0, 60], [20, 0, 120]] },
  "minSpeed": 15, "maxSpeed": 20, "maxSpeedHard": 24,
  "spawn": { "position": [0, 0.3, 4], "yaw": 10 },
  "dataCubes": [[0, 1, 60]],
  "portal": [20, 0, 115]
})";

// n distinct points one unit apart, as the text of a JSON list.
std::string pointList(int n) {
  // For n = 2 this gives [[0, 0, 0], [0, 0, 1]]. The points are distinct, so a long list is
  // refused for its length and not for a repeated point.
  std::string text = "[";
  for (int i = 0; i < n; ++i) text += (i ? ", [0, 0, " : "[0, 0, ") + std::to_string(i) + "]";
  return text + "]";
}

void expectOneLineNaming(const std::string& error, const std::string& file, const std::string& fault) {
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(fault), std::string::npos) << "wanted: " << fault << "\ngot: " << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(LevelFile, ReadsEveryField) {
  std::string error;
  const auto level = game::parseLevel(kGood, "level01.json", &error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->name, "Level 1");
  EXPECT_EQ(level->roadPoints.size(), 3u);
  // Checked before the path is used on the next line. The road is built when no check mode is
  // passed.
  ASSERT_NE(level->roadPath, nullptr) << "the road checked while loading is kept for the scene";
  EXPECT_EQ(level->roadPath->anchors(), level->roadPoints);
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
  // Only the first match of `from` is replaced: "{" changes just the opening brace of the whole
  // level and leaves the inner ones alone.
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
      // Closer than the road's own spacing: the road could not be built.
      {R"([0, 0, 60], [20)", R"([0, 0, 0.00005], [20)",
       "\"road.points\" make no road: road control points 0 and 1 coincide"},
      {R"("maxSpeedHard": 24)", R"("maxSpeedHard": 500)", "\"maxSpeedHard\" must be between 0 and 100"},
      {R"([[0, 0, 0], [0, 0, 60], [20, 0, 120]])", pointList(10001),
       "\"points\" in \"road\" has 10001 points, more than the 10000"},
      {R"([[0, 0, 0], [0, 0, 60], [20, 0, 120]])", R"([[0, 0, 0], [0, 0, 60000]])",
       "make a road at least 60000 units long"},
      // From the fuzzer: one far road point made a road so long that building it took seconds.
      {R"([20, 0, 120]])", R"([20, 0, 120], [357758, 0, 532]])", "a road point lies outside the world"},
      {R"("dataCubes": [[0, 1, 60]])", "\"dataCubes\": " + pointList(1001),
       "\"dataCubes\" has 1001 cubes, more than the 1000"},
  };
  for (const auto& c : cases) {
    std::string text = kGood;
    const auto at = text.find(c.from);
    // A piece that is no longer in the good text fails here, instead of leaving the level valid
    // and the case meaningless.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    // Refused as well when the road itself is left for later.
    for (const auto check : {game::RoadCheck::Build, game::RoadCheck::Later}) {
      // A new string for each mode, so a message from the first cannot satisfy the check on the
      // second. Both modes must report the same fault, even for road points only 0.00005 apart.
      std::string error;
      EXPECT_FALSE(game::parseLevel(text, "level07.json", &error, check)) << c.fault;
      expectOneLineNaming(error, "level07.json", c.fault);
    }
  }
}

TEST(LevelFile, ARoadLeftForLaterIsNotBuilt) {
  std::string error;
  const auto level = game::parseLevel(kGood, "level01.json", &error, game::RoadCheck::Later);
  ASSERT_TRUE(level) << error;
  // The points are still read and checked, and only the built path is missing, so whoever takes a
  // level loaded this way must be ready for a null roadPath.
  EXPECT_EQ(level->roadPath, nullptr);
  EXPECT_EQ(level->roadPoints.size(), 3u);
}

TEST(LevelFile, ALookThatCannotBeShownIsRejectedNamingTheFileAndTheFault) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-level-looks";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string good =
      R"({ "ground": "ground-cyan", "sky": "sky-dusk", "ambient": [0.1, 0.12, 0.22, 1] })";
  // Look names must match exactly: the first case adds only a trailing space and is still refused.
  const std::pair<std::string, std::string> cases[] = {
      {R"("ground-cyan")", R"("ground-cyan ")"},
      {R"("sky-dusk")", R"("sky-noon")"},
      {"0.12", R"("0.12")"},
      {"0.12", "2.5"},
      {"0.12", "-0.1"},
  };
  // Runs parallel to the cases above, index by index, so the two lists must stay in the same
  // order. Entries count from 0: 0.12 is the second ambient number and is reported as entry 1.
  const char* faults[] = {
      R"("ground" in look 0 is "ground-cyan ", which is not a ground look)",
      R"("sky" in look 0 is "sky-noon", which is not a sky look)",
      R"("ambient" in look 0 entry 1 must be a number from 0 to 1, got "0.12")",
      R"("ambient" in look 0 entry 1 must be a number from 0 to 1, got 2.5)",
      R"("ambient" in look 0 entry 1 must be a number from 0 to 1, got -0.1)",
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string look = good;
    look.replace(look.find(cases[i].first), cases[i].first.size(), cases[i].second);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(dir / "levels.json") << R"({"levels": ["level01.json"], "looks": [)" << look << "]}";
    std::string error;
    EXPECT_FALSE(game::loadLevelLooks(dir, 1, &error)) << faults[i];
    expectOneLineNaming(error, (dir / "levels.json").string(), faults[i]);
  }
  // The unchanged look must load from the same folder, which shows that the replaced pieces alone
  // caused the refusals.
  std::ofstream(dir / "levels.json") << R"({"levels": ["level01.json"], "looks": [)" << good << "]}";
  std::string error;
  const auto looks = game::loadLevelLooks(dir, 1, &error);
  ASSERT_TRUE(looks) << error;
  EXPECT_EQ((*looks)[0].ambient, glm::vec4(0.1f, 0.12f, 0.22f, 1.0f));
  std::filesystem::remove_all(dir);
}

TEST(LevelFile, TheListRefusesMissingFilesAndPathsOutsideTheFolder) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-level-list";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A good first level lets the first list get as far as the missing second file. It also exists
  // by name, so "../level01.json" is refused for its path.
  std::ofstream(dir / "level01.json") << kGood;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"levels": ["level01.json", "level02.json"]})", "level02.json: cannot be read"},
      {R"({"levels": ["../level01.json"]})", "is not a level file name"},
      {R"({"levels": []})", "at least one file"},
      {R"({"levels": ["huge.json"]})", "bytes is more than the 1048576 a level file may have"},
  };
  // 1048576 spaces already fill the limit, and the level text goes past it. Leading spaces are
  // valid JSON, so size is the only fault.
  std::ofstream(dir / "huge.json") << std::string(std::size_t(1) << 20, ' ') << kGood;
  for (const auto& [list, fault] : cases) {
    std::ofstream(dir / "levels.json") << list;
    std::string error;
    EXPECT_FALSE(game::loadLevelList(dir, &error));
    // Searches for the fault anywhere in the message, because the file at fault may be the list or
    // a level it names.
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
  // A lower bound, so adding levels does not break the test. Any shipped level that fails to load
  // is caught by the assertion above, with its error shown.
  EXPECT_GE(levels->size(), 3u);
}

}  // namespace
