// The same level with the same input plays the same in every process: two
// runs of the built game, side by side, write byte-identical traces. Catches
// what one process cannot: state seeded from the clock or from addresses,
// uninitialised memory, iteration in pointer order.
#include "support/ServiceLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Drive {
  int level;
  double seconds;  // past the portal, with its end transition
};

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Determinism : ::testing::Test {
  // One folder per build tree, so two builds can test side by side.
  fs::path dir = fs::temp_directory_path() /
                 ("neon-determinism-" + std::to_string(std::hash<std::string>{}(NEON_BINARY_DIR)));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the game on the level in direct play with the autopilot, each
  // process with a data folder of its own, both at once.
  std::string command(const Drive& run, bool hard, const std::string& name) const {
    std::string line = quoted(fs::path(NEON_BINARY_DIR) / "app" / "neonroad") +
                       " --headless --autopilot --level " + std::to_string(run.level) + " --seconds " +
                       std::to_string(run.seconds) + " --assets " +
                       quoted(fs::path(NEON_SOURCE_DIR) / "assets") + " --data-dir " + quoted(dir / name) +
                       " --trace " + quoted(dir / (name + ".jsonl"));
    if (hard) line += " --hard";
    return line + " >/dev/null 2>&1";
  }
};

TEST_F(Determinism, TwoProcessesPlayingTheSameLevelWriteTheSameTrace) {
  // Levels 1 and 8 once never came to rest after the portal; 12 has the
  // second group's look.
  const Drive runs[] = {{1, 27}, {8, 37}, {12, 37}};
  for (const Drive& run : runs) {
    for (const bool hard : {false, true}) {
      const std::string what = "level " + std::to_string(run.level) + (hard ? " hard" : "");
      FILE* first = popen(command(run, hard, "first").c_str(), "r");
      FILE* second = popen(command(run, hard, "second").c_str(), "r");
      ASSERT_TRUE(first && second) << what;
      EXPECT_EQ(pclose(first), 0) << what;
      EXPECT_EQ(pclose(second), 0) << what;
      const std::string trace = testing_support::withFetchTimesMasked(readAll(dir / "first.jsonl"));
      EXPECT_NE(trace.find("\"event\":\"completed\""), std::string::npos)
          << what << ": the run reached the portal";
      EXPECT_EQ(trace, testing_support::withFetchTimesMasked(readAll(dir / "second.jsonl"))) << what;
      fs::remove_all(dir / "first");
      fs::remove_all(dir / "second");
    }
  }
}

}  // namespace
