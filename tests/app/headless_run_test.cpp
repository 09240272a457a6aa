#include "app/GameApp.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct HeadlessRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (std::string("neon-run-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(std::vector<std::string> args) {
    args.push_back("--assets");
    args.push_back(std::string(NEON_SOURCE_DIR) + "/assets");
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    return app::runMain(args, {});
  }

  std::vector<nlohmann::json> trace(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

TEST_F(HeadlessRun, WithoutSteeringTheCarLeavesLevelOneAndEachRespawnIsAFail) {
  const fs::path file = dir / "t.jsonl";
  ASSERT_EQ(run({"--headless", "--level", "1", "--seconds", "20", "--trace", file.string()}), 0);
  int fails = 0;
  double last = 0;
  for (const auto& line : trace(file)) {
    ASSERT_TRUE(line.contains("t") && line.contains("kind"));
    EXPECT_GE(line["t"].get<double>(), last) << "lines are in time order";
    last = line["t"];
    if (line["kind"] == "progression") {
      EXPECT_EQ(line["status"], "fail");
      EXPECT_EQ(line["progression01"], "easy");
      EXPECT_EQ(line["progression02"], "1");
      ++fails;
    }
  }
  EXPECT_GE(fails, 2);
  EXPECT_LE(last, 20.0);
}

TEST_F(HeadlessRun, StoreWritesAreTracedAndSurviveForTheNextRun) {
  {
    app::Options options;
    options.dataDir = (dir / "data").string();
    options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
    options.tracePath = (dir / "store.jsonl").string();
    app::GameApp game(options);
    ASSERT_EQ(game.start(), 0);
    game.store().setInt("maxLevel", 4);
    game.store().setFloat("masterVolume", 0.25f);
  }
  bool traced = false;
  for (const auto& line : trace(dir / "store.jsonl"))
    if (line["kind"] == "store" && line["key"] == "maxLevel" && line["value"] == 4) traced = true;
  EXPECT_TRUE(traced);

  ::testing::internal::CaptureStdout();
  ASSERT_EQ(run({"--print-store"}), 0);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("maxLevel\t4"), std::string::npos) << printed;
  EXPECT_NE(printed.find("masterVolume\t0.25"), std::string::npos) << printed;
}

TEST_F(HeadlessRun, ACorruptStoreIsSetAsideAndTheGameStartsOnDefaults) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "store.db") << "this is not a database, it is a shopping list";
  engine::LogCapture capture;
  ASSERT_EQ(run({"--headless", "--level", "1", "--seconds", "1"}), 0);
  ASSERT_FALSE(capture.errors().empty());
  int setAside = 0;
  for (const auto& entry : fs::directory_iterator(dir / "data"))
    if (entry.path().filename().string().find("store.db.corrupt") == 0) {
      ++setAside;
      std::ifstream kept(entry.path());
      std::stringstream text;
      text << kept.rdbuf();
      EXPECT_EQ(text.str(), "this is not a database, it is a shopping list")
          << "the old file is kept as it was";
    }
  EXPECT_EQ(setAside, 1);
}

TEST_F(HeadlessRun, BadStartsAreOneErrorLineAndANonZeroStatus) {
  engine::LogCapture capture;
  EXPECT_EQ(run({"--headless", "--level", "99", "--seconds", "1"}), 2);
  EXPECT_EQ(
      app::runMain({"--headless", "--assets", (dir / "nowhere").string(), "--data-dir", dir.string()}, {}),
      1);
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_NE(capture.errors()[0].find("--level 99 does not exist"), std::string::npos);
  EXPECT_NE(capture.errors()[1].find("has no levels folder"), std::string::npos);
}

TEST_F(HeadlessRun, AMalformedInputScriptStopsTheRunWithOneLineAndStatusTwo) {
  const fs::path script = dir / "bad.jsonl";
  std::ofstream(script) << "{\"t\": 0.5, \"key\": \"Return\"}\n{\"t\": 1, \"tap\": [0.5]}\n";
  const fs::path traceFile = dir / "t.jsonl";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--headless", "--seconds", "1", "--input", script.string(), "--trace", traceFile.string()}),
            2);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "neonroad: " + script.string() + ":2: \"tap\" must be a position [x, y]\n");
  EXPECT_FALSE(fs::exists(traceFile)) << "nothing ran";
}

}  // namespace
