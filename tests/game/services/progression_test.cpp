/*
 * Checks that progression events raised through the reporter's static calls come out as JSON
 * lines, both in an in-memory trace and in a file on disk. The fixture builds a real scene whose
 * services carry the analytics layer, so an event travels from the static call through the
 * reporter component to that layer. Two tests bypass the reporter and drive a second analytics
 * object directly, one with a small size limit and one with a file that refuses writes. Another
 * destroys the scene first and expects the static calls to go nowhere.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Scene.h"
#include "game/services/GAEvents.h"
#include "game/services/ProgressionAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ProgressionFixture : ::testing::Test {
  // Members are destroyed in reverse order, so the trace outlives the analytics object that is
  // given a raw pointer to it.
  std::unique_ptr<engine::Trace> trace = engine::Trace::inMemory();
  // The running test's name is part of the path, so tests of this fixture do not meet in one
  // folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("neon-progression-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<game::ProgressionAnalytics> analytics;
  engine::Services services;
  std::unique_ptr<engine::Scene> scene;

  // A scene with the reporter in it, as the game has, and the analytics
  // layer provided through the scene's services.
  void SetUp() override {
    // Leftovers of an aborted run must go first, since an existing event file counts towards the
    // size limit.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    analytics = std::make_unique<game::ProgressionAnalytics>(trace.get(), dir);
    services.provide(analytics.get());
    scene = std::make_unique<engine::Scene>("Main", services);
    scene->createObject("Managers").addComponent<game::GAEvents>();
    scene->begin();
    scene->frameUpdate();
  }
  void TearDown() override {
    // The scene goes before the services and the analytics object it was built on.
    scene.reset();
    std::filesystem::remove_all(dir);
  }
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    for (const auto& text : trace->memoryLines()) out.push_back(nlohmann::json::parse(text));
    return out;
  }
};

TEST_F(ProgressionFixture, EachOperationSendsOneEventWithModeWordAndLevelNumber) {
  game::GAEvents::levelStart(0, false);
  game::GAEvents::levelFail(3, false);
  game::GAEvents::levelCompleted(9, true, 66);

  struct Expected {
    const char* status;
    const char* mode;
    const char* number;
    int score;  // -1: none
  };
  // Level indexes count from zero and are reported one higher, as text: index 9 in hard mode gives
  // "hard" and "10".
  const Expected expected[] = {
      {"start", "easy", "1", -1}, {"fail", "easy", "4", -1}, {"complete", "hard", "10", 66}};
  EXPECT_TRUE(analytics->initialized()) << "the reporter starts the analytics layer when the scene starts";
  const auto lines = this->lines();
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]["kind"], "progression");
    EXPECT_EQ(lines[i]["status"], expected[i].status);
    EXPECT_EQ(lines[i]["progression01"], expected[i].mode);
    EXPECT_EQ(lines[i]["progression02"], expected[i].number);
    // Without a score the key must be absent, not zero or null.
    EXPECT_EQ(lines[i].contains("score"), expected[i].score >= 0);
    if (expected[i].score >= 0) {
      EXPECT_EQ(lines[i]["score"], expected[i].score);
    }
  }

  // The same events land in the data folder, one JSON object per line.
  std::ifstream file(dir / "progression.jsonl");
  std::string line;
  int count = 0;
  while (std::getline(file, line)) {
    const auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["status"], expected[count].status);
    ++count;
  }
  EXPECT_EQ(count, 3);
}

// Every respawn adds a line; a long life of play must not fill the disk.
TEST_F(ProgressionFixture, TheEventFileKeepsItsNewestLinesWithinItsLimit) {
  constexpr std::uintmax_t kLimit = 2000;
  // A file left by an earlier run counts towards the limit.
  std::ofstream(dir / "progression.jsonl") << std::string(1500, 'x') << "\n";
  // With a null trace the file is the one output under test. The old line takes 1501 of the 2000
  // bytes, so 499 are left before old content has to go.
  game::ProgressionAnalytics capped(nullptr, dir, kLimit);
  for (int i = 0; i < 500; ++i)
    capped.addProgressionEvent(game::ProgressionStatus::Fail, "easy", std::to_string(i));

  EXPECT_LE(std::filesystem::file_size(dir / "progression.jsonl"), kLimit);
  EXPECT_FALSE(std::filesystem::exists(dir / "progression.jsonl.new"));
  std::ifstream file(dir / "progression.jsonl");
  std::vector<int> numbers;
  for (std::string line; std::getline(file, line);) {
    // Parsing without exceptions turns a cut line into a discarded value. The row of x's would
    // fail here too, so passing also proves that the old line was dropped.
    const auto event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << "every kept line is whole: " << line;
    numbers.push_back(std::stoi(event["progression02"].get<std::string>()));
  }
  ASSERT_GE(numbers.size(), 10u) << "at least the newest half of the limit is kept";
  EXPECT_EQ(numbers.back(), 499);
  // The level texts double as sequence numbers: the kept run may start anywhere but must reach 499
  // without a gap.
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
}

TEST_F(ProgressionFixture, OnceTheSceneIsGoneNothingReachesTheOldAnalyticsLayer) {
  scene.reset();
  EXPECT_EQ(game::GAEvents::instance, nullptr);
  // With no instance the static call must do nothing. The empty trace also shows that start-up
  // wrote no events.
  game::GAEvents::levelStart(0, false);
  EXPECT_TRUE(trace->memoryLines().empty());
}

}  // namespace

namespace {

// A full disk: the one error line says the events stay in the trace.
TEST_F(ProgressionFixture, AFileThatCannotBeWrittenIsReportedOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  // The link can be opened, but writes through it fail for lack of space. TearDown's remove_all
  // deletes the link itself, not its target.
  std::filesystem::create_symlink("/dev/full", dir / "progression.jsonl");
  std::vector<std::string> errors;
  // The sink refers to the local vector, so it has to be removed before that vector goes out of
  // scope.
  const int sink = engine::Log::addSink([&](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::Error) errors.push_back(line);
  });
  game::ProgressionAnalytics full(trace.get(), dir);
  for (int i = 0; i < 3; ++i) full.addProgressionEvent(game::ProgressionStatus::Fail, "easy", "1");
  engine::Log::removeSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot be written"), std::string::npos) << errors[0];
  EXPECT_EQ(lines().size(), 3u) << "the trace keeps every event";
}

}  // namespace
