/*
 * Ties the level generator, the committed level files and the game's level parser together. The
 * levels are generated afresh, written to a temporary directory and compared with the committed
 * files in both directions, so neither a changed nor a leftover file goes unnoticed. The other
 * tests cover the number format the files use and the way back from text to level data.
 */
#include "tools/levelgen/LevelFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/LevelText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kCommitted = fs::path(NEON_SOURCE_DIR) / "assets" / "levels";

std::string readFile(const fs::path& file) {
  // Binary mode keeps line endings as they are, which a byte comparison needs. A file that cannot
  // be opened reads as empty text.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LevelFiles, GeneratingAgainReproducesTheCommittedLevelsByteForByte) {
  const fs::path dir = fs::temp_directory_path() / "neon-levelgen-reproduction";
  // Cleared before use too, since a run that was stopped early may have left files here.
  fs::remove_all(dir);
  const auto files = levelgen::levelFiles(levelgen::generateLevels());
  ASSERT_EQ(levelgen::writeLevelFiles(dir, files), "");

  std::set<std::string> generated;
  for (const auto& file : files) {
    generated.insert(file.name);
    const std::string fresh = readFile(dir / file.name);
    EXPECT_EQ(fresh, file.text) << file.name << " was not written as generated";
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not two whole level
    // files.
    EXPECT_TRUE(readFile(kCommitted / file.name) == fresh)
        << file.name << " differs from the generator's output: run generate_levels";
  }
  for (const auto& entry : fs::directory_iterator(kCommitted))
    EXPECT_TRUE(generated.count(entry.path().filename().string()))
        << entry.path() << " is not made by the generator";
  fs::remove_all(dir);
}

TEST(LevelFiles, NumbersArePrintedOnTheGridWithoutTrailingZeros) {
  // Values are rounded to two decimals. -0.001 must give "0" and not "-0", and 0.3f, which is
  // slightly more than 0.3 as a double, must not show its extra digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {{7.0, "7"},    {12.5, "12.5"}, {-2.25, "-2.25"},      {1.239, "1.24"},
               {-0.001, "0"}, {0.3f, "0.3"},  {1234.5678, "1234.57"}};
  for (const auto& c : cases) EXPECT_EQ(levelgen::formatNumber(c.value), c.text) << c.value;
}

TEST(LevelFiles, AWrittenLevelReadsBackAsTheSameLevel) {
  const levelgen::GeneratedLevel level = levelgen::generateLevel(17);
  std::string error;
  const auto read = game::parseLevel(levelgen::levelJson(level.data), "level17.json", &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->name, level.data.name);
  EXPECT_EQ(read->roadPoints, level.data.roadPoints);
  EXPECT_EQ(read->roadWidth, level.data.roadWidth);
  EXPECT_EQ(read->maxSpeedHard, level.data.maxSpeedHard);
  EXPECT_EQ(read->spawnPosition, level.data.spawnPosition);
  EXPECT_EQ(read->dataCubes, level.data.dataCubes);
  EXPECT_EQ(read->portal, level.data.portal);
}

}  // namespace
