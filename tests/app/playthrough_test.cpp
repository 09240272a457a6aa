// The game as a new player goes through it, headless, driven by the scripted
// input of tests/data/playthrough.jsonl through the same command line and
// input system as a player's run; the car drives itself (--autopilot).
#include "app/GameApp.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Playthrough : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / "neon-playthrough";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

// What the player saw and did, in order: screens shown and hidden, levels
// started, controls used (the back presses left out).
std::vector<std::string> story(const fs::path& traceFile) {
  std::vector<std::string> lines;
  std::ifstream in(traceFile);
  std::string text;
  while (std::getline(in, text)) {
    const auto line = nlohmann::json::parse(text);
    const std::string kind = line["kind"];
    if (kind == "screen") {
      lines.push_back(line["screen"].get<std::string>() + " " + line["event"].get<std::string>());
    } else if (kind == "transition" && line["event"] == "start started") {
      lines.push_back("level " + std::to_string(line["level"].get<int>()));
    } else if (kind == "ui" && line["event"] != "cancelled") {
      lines.push_back(line["control"].get<std::string>() + " " + line["event"].get<std::string>());
    }
  }
  return lines;
}

TEST_F(Playthrough, FromTheMenuThroughTwoLevelsBackToTheMenuAndIntoLevelTwoFromTheList) {
  const fs::path traceFile = dir / "trace.jsonl";
  ASSERT_EQ(app::runMain({"--headless", "--autopilot", "--seconds", "82", "--input",
                          std::string(NEON_SOURCE_DIR) + "/tests/data/playthrough.jsonl", "--trace",
                          traceFile.string(), "--data-dir", (dir / "data").string(), "--assets",
                          std::string(NEON_SOURCE_DIR) + "/assets"},
                         {}),
            0);
  const std::vector<std::string> expected = {
      // The game opens in the menu; the play screen goes away.
      "game hidden", "menu shown",
      // Play: the intro, then level 1 with its tutorial, closed.
      "menuPlay submitted", "intro shown", "level 1", "game shown", "intro hidden", "menu hidden",
      "tuto shown", "tuto hidden",
      // Paused, with the settings beside; the master volume down twice; resumed.
      "pause shown", "config shown", "game hidden", "masterSlider changed", "masterSlider changed",
      "game shown", "config hidden", "pause hidden",
      // Level 1 won: the loading screen, on to level 2.
      "load shown", "game hidden", "loadNext submitted", "level 2", "game shown", "load hidden",
      // Level 2 won: on to level 3.
      "load shown", "game hidden", "loadNext submitted", "level 3", "game shown", "load hidden",
      // Paused, back to the menu, the level list, level 2.
      "pause shown", "config shown", "game hidden", "pauseMenu submitted", "menu shown", "pause hidden",
      "config hidden", "menuLevels submitted", "levelPanel shown", "levelEntry pressed", "level 2",
      "game shown", "menu hidden"};
  EXPECT_EQ(story(traceFile), expected);

  auto store = engine::KeyValueStore::open(
      dir / "data" / "store.db", [](engine::LogLevel, const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(store->getInt("maxLevel", -1), 1) << "level 2 (index 1) won";
  EXPECT_EQ(store->getInt("datacubes-0", -1), 3) << "every cube of level 1";
  EXPECT_EQ(store->getInt("datacubes-1", -1), 3);
  EXPECT_EQ(store->getInt("intro", 0), 1);
  EXPECT_NEAR(store->getFloat("masterVolume", -1.0f), 0.8f, 1e-6f);
}

}  // namespace
