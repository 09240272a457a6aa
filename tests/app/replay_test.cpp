// Session recording and --replay: a scripted session played through the
// boot is recorded, and its replay writes the same trace line for line;
// recordings that are cut off, damaged, foreign or of another version, and a
// recordings folder that cannot be made, each give one line; the folder's
// cap removes the oldest sessions first.
#include "app/GameApp.h"
#include "app/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputSystem.h"
#include "support/ServiceLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Replay : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (std::string("neon-replay-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(std::vector<std::string> args, const fs::path& data) {
    args.insert(args.end(),
                {"--assets", std::string(NEON_SOURCE_DIR) + "/assets", "--data-dir", data.string()});
    return app::runMain(args, {});
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::vector<fs::path> recordings(const fs::path& data) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data / "recordings", ec)) found.push_back(entry.path());
    return found;
  }
  // The shipped playthrough (menu, intro, two levels, pause, level list),
  // moved past the boot's 3 seconds.
  fs::path playthroughAfterBoot() {
    std::ifstream in(std::string(NEON_SOURCE_DIR) + "/tests/data/playthrough.jsonl");
    std::ofstream out(dir / "script.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      auto event = nlohmann::json::parse(line);
      event["t"] = event["t"].get<double>() + 3.1;
      out << event.dump() << '\n';
    }
    return dir / "script.jsonl";
  }
  // A recorded session of 40 s through the boot.
  fs::path recordSession(const fs::path& trace) {
    EXPECT_EQ(run({"--headless", "--boot", "--autopilot", "--seconds", "40", "--input",
                   playthroughAfterBoot().string(), "--trace", trace.string()},
                  dir / "rec"),
              0);
    const auto found = recordings(dir / "rec");
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? fs::path() : found[0];
  }
};

TEST_F(Replay, AReplayOfARecordedScriptedSessionWritesTheSameTrace) {
  const fs::path recording = recordSession(dir / "recorded.jsonl");
  ASSERT_FALSE(recording.empty());
  ASSERT_EQ(
      run({"--replay", recording.string(), "--trace", (dir / "replayed.jsonl").string()}, dir / "other"), 0);
  // The remote configuration's fetch time is the clock's, not the session's.
  const std::string recorded = testing_support::withFetchTimesMasked(read(dir / "recorded.jsonl"));
  const std::string replayed = testing_support::withFetchTimesMasked(read(dir / "replayed.jsonl"));
  EXPECT_EQ(replayed, recorded);
  // Not an empty story: the boot, the player's controls and a level won.
  EXPECT_NE(recorded.find("\"kind\":\"boot\",\"event\":\"loading Main\""), std::string::npos);
  EXPECT_NE(recorded.find("\"kind\":\"ui\""), std::string::npos);
  EXPECT_NE(recorded.find("\"status\":\"complete\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "other" / "recordings")) << "a replay records nothing";
  // About a byte a frame of steady headless play plus the events.
  EXPECT_LT(fs::file_size(recording), 20000u * 40 / 60);
}

TEST_F(Replay, ReplayStartsFromTheSavesTheSessionStartedWith) {
  // A player with level 3 reached: the level list the replay shows opens it.
  ASSERT_EQ(run({"--headless", "--level", "1", "--seconds", "0.1"}, dir / "rec"), 0);
  {
    auto store = engine::KeyValueStore::open(dir / "rec" / "store.db");
    store->setInt("maxLevel", 3);
    store->setFloat("masterVolume", 0.25f);
  }
  recordSession(dir / "recorded.jsonl");
  const auto found = recordings(dir / "rec");
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(run({"--replay", found[0].string(), "--trace", (dir / "replayed.jsonl").string()}, dir / "other"),
            0);
  EXPECT_EQ(testing_support::withFetchTimesMasked(read(dir / "replayed.jsonl")),
            testing_support::withFetchTimesMasked(read(dir / "recorded.jsonl")));
  auto store = engine::KeyValueStore::open(dir / "other" / "store.db");
  EXPECT_FALSE(store->hasKey("maxLevel")) << "the replay's saves are its own and go when it ends";
}

TEST_F(Replay, BadRecordingsAreOneLineEach) {
  const fs::path recording = recordSession(dir / "recorded.jsonl");
  ASSERT_FALSE(recording.empty());
  const std::string good = read(recording);
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x5a;
  std::string newer = good;
  newer[4] = 9;
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"cut off", good.substr(0, good.size() - 37), 0, "cut off while recording"},
      {"damaged", flipped, 2, "damaged"},
      {"other version", newer, 2, "version 9"},
      {"not a recording", "{\"t\": 1, \"key\": \"Return\"}\n", 2, "not a session recording"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "case.nrrec";
    write(file, c.bytes);
    engine::LogCapture capture;
    EXPECT_EQ(run({"--replay", file.string(), "--seconds", "5"}, dir / "other"), c.status) << c.name;
    std::size_t told = 0;
    for (const auto& [level, line] : capture.lines)
      if (line.find(file.string()) != std::string::npos) {
        ++told;
        EXPECT_NE(line.find(c.says), std::string::npos) << c.name << ": " << line;
      }
    EXPECT_EQ(told, 1u) << c.name;
  }
  engine::LogCapture capture;
  EXPECT_EQ(run({"--replay", (dir / "missing.nrrec").string()}, dir / "other"), 2);
  EXPECT_EQ(capture.errors().size(), 1u);
}

TEST_F(Replay, ARecordingsFolderThatCannotBeMadeIsOneLineAndTheGamePlaysOn) {
  fs::create_directories(dir / "data");
  write(dir / "data" / "recordings", "a file where the folder goes");
  engine::LogCapture capture;
  ASSERT_EQ(
      run({"--headless", "--boot", "--seconds", "4", "--trace", (dir / "t.jsonl").string()}, dir / "data"),
      0);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("Session recording is off"), std::string::npos);
  EXPECT_NE(read(dir / "t.jsonl").find("\"screen\":\"menu\",\"event\":\"shown\""), std::string::npos);
}

TEST(SessionRecorderFolder, TheOldestSessionsGoFirstAndASessionOverTheCapStops) {
  const fs::path folder = fs::temp_directory_path() / "neon-recorder-cap";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
  for (int i = 0; i < 3; ++i) {
    const fs::path file = folder / ("session-old-" + std::to_string(i) + ".nrrec");
    std::ofstream(file) << std::string(1000, 'x');
    fs::last_write_time(file, old + std::chrono::hours(i));
  }
  std::ofstream(folder / "notes.txt") << std::string(5000, 'n');  // not ours: never removed
  engine::LogCapture capture;
  {
    app::SessionRecorder recorder(
        folder, nullptr, [] { return engine::RecordingHeader{}; }, 1500);
    recorder.startRecording({game::sessionRecordingProjectKey()});
    ASSERT_TRUE(recorder.recording());
    // The folder is trimmed after the first frame, not before it.
    recorder.endFrame(0.5f, engine::Screen{100, 100}, false);
    EXPECT_TRUE(fs::exists(folder / "session-old-0.nrrec"));
    recorder.endFrame(0.5f, engine::Screen{100, 100}, false);
    EXPECT_FALSE(fs::exists(folder / "session-old-0.nrrec")) << "the oldest goes first";
    EXPECT_FALSE(fs::exists(folder / "session-old-1.nrrec"));
    EXPECT_TRUE(fs::exists(folder / "session-old-2.nrrec"));
    // Frames with a change of screen each: a dozen bytes apiece, until the
    // session alone passes the cap.
    for (int i = 0; i < 400 && recorder.recording(); ++i)
      recorder.endFrame(0.5f, engine::Screen{100 + i, 100}, false);
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(fs::exists(folder / "session-old-2.nrrec"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_LE(fs::file_size(recorder.file()), 1500u);
  }
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("outgrew"), std::string::npos);
  fs::remove_all(folder);
}

// The first frame waits on no disk: the folder is made and looked through
// and the file opened only once that frame has been shown, and what came
// before (the header with the saves as they were at the start, the first
// frame's input and length) is in the file all the same.
TEST(SessionRecorderFolder, TheFileIsOpenedAfterTheFirstFrameWithNothingLost) {
  const fs::path root = fs::temp_directory_path() / "neon-recorder-later";
  fs::remove_all(root);
  const fs::path folder = root / "recordings";
  engine::InputSystem input(engine::InputBindings{});
  int saved = 3;
  {
    app::SessionRecorder recorder(folder, &input, [&saved] {
      return engine::RecordingHeader{{"store.int.maxLevel", std::to_string(saved)}};
    });
    recorder.startRecording({game::sessionRecordingProjectKey()});
    saved = 4;  // a save written during the first frame: the header keeps 3
    input.handle(engine::KeyDown{engine::Key::Left});
    recorder.endFrame(1.0f / 60.0f, engine::Screen{1280, 720}, false);
    EXPECT_FALSE(fs::exists(folder)) << "the first frame made the folder";
    recorder.endFrame(1.0f / 60.0f, engine::Screen{1280, 720}, false);
    ASSERT_TRUE(fs::exists(recorder.file()));
    recorder.flush();
    const engine::RecordingRead read = engine::readRecording(Replay::read(recorder.file()));
    ASSERT_TRUE(read.ok()) << read.problem;
    EXPECT_EQ(read.header, (engine::RecordingHeader{{"store.int.maxLevel", "3"}}));
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_EQ(read.frames[0].events.size(), 1u);
  }
  fs::remove_all(root);
}

TEST(SessionRecorderFolder, AFullDiskStopsTheRecordingWithOneLine) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full, a file whose writes fail";
  engine::LogCapture capture;
  app::SessionRecorder recorder(
      "/dev", nullptr, [] { return engine::RecordingHeader{}; }, app::SessionRecorder::kDefaultFolderCap,
      "full");
  recorder.startRecording({game::sessionRecordingProjectKey()});
  for (int i = 0; i < 240; ++i) recorder.endFrame(1.0f / 60.0f, engine::Screen{}, false);
  EXPECT_FALSE(recorder.recording());
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("cannot be written"), std::string::npos);
  EXPECT_NE(capture.errors()[0].find("the game plays on"), std::string::npos);
}

TEST(SessionRecorderFolder, TheKeyNeverReachesTheFileOrTheLog) {
  const fs::path folder = fs::temp_directory_path() / "neon-recorder-key";
  fs::remove_all(folder);
  engine::LogCapture capture;
  {
    app::SessionRecorder recorder(folder, nullptr, [] { return engine::RecordingHeader{{"hard", "0"}}; });
    recorder.startRecording({game::sessionRecordingProjectKey()});
    recorder.endFrame(1.0f / 60.0f, engine::Screen{}, false);
  }
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(Replay::read(entry.path()).find(game::sessionRecordingProjectKey()), std::string::npos);
  for (const auto& [level, line] : capture.lines)
    EXPECT_EQ(line.find(game::sessionRecordingProjectKey()), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
