/*
 * Calls the game's entry point inside the test process and judges each run by what it leaves
 * behind: the exit status, the trace file, the printed text and the data folder. The fixture gives
 * each test an empty folder, and run() keeps the saves in its data subfolder, so a second run() in
 * the same test finds what the first one stored. trace() reads a trace back as one JSON object per
 * line. The table of bad starts calls runMain directly, because some of its rows choose their own
 * assets or data folder.
 */
#include "app/GameApp.h"

#include "engine/core/Log.h"
#include "support/ServiceLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct HeadlessRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // Named after the running test, so tests running side by side in separate processes do not
    // share a folder.
    dir = fs::temp_directory_path() /
          (std::string("neon-run-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that was cut short, and so never reached TearDown, may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Adds the assets and data folders at the end of the arguments. Callers must not pass either
  // option themselves, since an option given twice is refused.
  int run(std::vector<std::string> args) {
    args.push_back("--assets");
    args.push_back(std::string(NEON_SOURCE_DIR) + "/assets");
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    return app::runMain(args, {});
  }

  // A line that is not valid JSON throws and so fails the test. A missing file gives an empty list
  // without complaint, so a caller has to check that it found what it was looking for.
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
    // This has to stop the test: line is const, and operator[] on a const JSON object requires the
    // key to exist.
    ASSERT_TRUE(line.contains("t") && line.contains("kind"));
    EXPECT_GE(line["t"].get<double>(), last) << "lines are in time order";
    last = line["t"];
    if (line["kind"] == "progression") {
      // Any other status fails, so the undriven car must not complete the level either.
      EXPECT_EQ(line["status"], "fail");
      EXPECT_EQ(line["progression01"], "easy");
      EXPECT_EQ(line["progression02"], "1");
      ++fails;
    }
  }
  // Two fails, not one, show that the car was put back on the road and left it again.
  EXPECT_GE(fails, 2);
  EXPECT_LE(last, 20.0);
}

TEST_F(HeadlessRun, StoreWritesAreTracedAndSurviveForTheNextRun) {
  {
    // This scope ends the game's life before its trace is read and before the next run opens the
    // same store. The data folder must match the one run() passes, or --print-store would look at
    // another store.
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

// Quit from the menu ends the run as a closed window does: status 0, at
// once, with the setting changed just before still saved.
TEST_F(HeadlessRun, TheMenusQuitEndsTheRunAtOnceWithStatusZeroAndTheSavesKept) {
  // Times are in seconds and rise from line to line. The last press, Return at 2.8, is the one
  // that quits; the setting is changed before the two Escapes.
  const fs::path script = dir / "quit.jsonl";
  std::ofstream(script) << R"({"t": 0.5, "key": "Down"}
{"t": 0.7, "key": "Right"}
{"t": 1.0, "key": "Return"}
{"t": 1.4, "key": "Down"}
{"t": 1.6, "key": "Left"}
{"t": 2.0, "key": "Escape"}
{"t": 2.5, "key": "Escape"}
{"t": 2.8, "key": "Return"}
)";
  const fs::path file = dir / "t.jsonl";
  ASSERT_EQ(run({"--headless", "--seconds", "60", "--input", script.string(), "--trace", file.string()}), 0);
  double last = 0;
  std::vector<std::string> controls;
  for (const auto& line : trace(file)) {
    last = line["t"];
    // The kind is tested before control is read, because other kinds of line may have no such key.
    if (line["kind"] == "ui" && line["control"].is_string()) controls.push_back(line["control"]);
  }
  // With the last key at 2.8, this leaves the game 0.2 seconds to stop, against the 60 it was
  // allowed.
  EXPECT_LT(last, 3.0) << "the run ended with the press, not at --seconds";
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls.back(), "menuQuit");

  ::testing::internal::CaptureStdout();
  ASSERT_EQ(run({"--print-store"}), 0);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  const std::size_t at = printed.find("masterVolume\t");
  ASSERT_NE(at, std::string::npos) << printed;
  // 13 skips the 12 letters of masterVolume and the tab. stod stops at the end of the number, so
  // the lines after it do no harm. The comparison has a tolerance because 0.9 has no exact binary
  // form.
  EXPECT_NEAR(std::stod(printed.substr(at + 13)), 0.9, 1e-5) << printed;
}

TEST_F(HeadlessRun, ACorruptStoreIsSetAsideAndTheGameStartsOnDefaults) {
  fs::create_directories(dir / "data");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game starts.
  std::ofstream(dir / "data" / "store.db") << "this is not a database, it is a shopping list";
  // Must exist before the run in order to catch its messages. The run still ends with status 0, so
  // the logged error is what tells of the damaged store.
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

// One rule for every way a run can end: a bad value on the command line is
// one line and status 2, a failure while running one line and status 1,
// success status 0. The cases without --headless would open a window; each
// of them must stop before it.
TEST_F(HeadlessRun, EveryBadStartIsOneLineAndTheStatusOfItsKind) {
  // Has a levels folder but no levels.json. That gets past the check that stops $D/nowhere with
  // status 2, and fails only when the levels are loaded, with status 1.
  fs::create_directories(dir / "empty-assets" / "levels");
  std::ofstream(dir / "a-file") << "not a folder";
  // Opening a FIFO to read waits for a writer, and none ever comes, so the game must look at the
  // kind of file before it opens it or this test would hang.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // 8 << 20 is 8388608, so this file is 8388609 bytes, one more than the limit its row quotes.
  std::ofstream(dir / "huge.jsonl") << std::string((8 << 20) + 1, '\n');
  struct Case {
    std::vector<std::string> args;  // $A: the assets folder, $D: this test's folder
    int status;
    std::string firstLine;  // how stderr's only line starts; empty: no line at all
  };
  // The first row is the control: a good start prints nothing and returns 0, so the failures below
  // come from the argument each row changes. /dev/full can be opened but refuses every write,
  // which makes its row a failure while running, status 1, and not a bad value.
  const Case cases[] = {
      {{"--headless", "--seconds", "0.5", "--level=2"}, 0, ""},
      {{"--fly"}, 2, "neonroad: error: unknown option '--fly' (try --help)"},
      {{"fly"}, 2, "neonroad: error: unexpected argument 'fly'"},
      {{"--headless=yes"}, 2, "neonroad: error: --headless takes no value"},
      {{"--headless", "--level", "41"},
       2,
       "neonroad: error: --level 41 does not exist: the levels are 1 to 40"},
      {{"--headless", "--level", "0"},
       2,
       "neonroad: error: --level 0 does not exist: the levels are 1 to 40"},
      {{"--headless", "--level=41"}, 2, "neonroad: error: --level 41 does not exist"},
      {{"--headless", "--level", "x"}, 2, "neonroad: error: --level must be a level number, got 'x'"},
      {{"--headless", "--level", "3", "--level", "4"}, 2, "neonroad: error: --level is given twice"},
      {{"--headless", "--hard", "--hard"}, 2, "neonroad: error: --hard is given twice"},
      {{"--headless", "--data-dir", "$D/a-file"}, 2, "neonroad: error: --data-dir $D/a-file cannot be used"},
      {{"--headless", "--trace", "$D/missing/t.jsonl"},
       2,
       "neonroad: error: --trace $D/missing/t.jsonl: the folder $D/missing does not exist"},
      {{"--headless", "--trace", "$D"}, 2, "neonroad: error: --trace $D: that is a folder"},
      {{"--headless", "--input", "$D/no-script.jsonl"},
       2,
       "neonroad: error: Cannot read the input script $D/no-script.jsonl"},
      {{"--headless", "--input", "$D"}, 2, "neonroad: error: The input script $D: is a folder, not a file"},
      {{"--headless", "--input", "/dev/zero"},
       2,
       "neonroad: error: The input script /dev/zero: is a device, not a file"},
      {{"--headless", "--input", "$D/fifo"},
       2,
       "neonroad: error: The input script $D/fifo: is a FIFO, not a file"},
      {{"--headless", "--input", "$D/huge.jsonl"},
       2,
       "neonroad: error: The input script $D/huge.jsonl: 8388609 bytes is more than the 8388608"},
      {{"--headless", "--seconds", "0"}, 2, "neonroad: error: --seconds must be a positive number, got '0'"},
      {{"--headless", "--seconds", "0.5", "--services", "$D/missing.json"},
       2,
       "neonroad: error: --services $D/missing.json: "},
      {{"--headless", "--seconds", "0.5", "--services", "/dev/zero"},
       2,
       "neonroad: error: --services /dev/zero: is a device, not a file"},
      {{"--headless", "--seconds", "0.5", "--size", "640x10"},
       2,
       "neonroad: error: --size must be WIDTHxHEIGHT between 64 and 8192, got '640x10'"},
      {{"--headless", "--seconds", "0.5", "--trace", "/dev/full"},
       1,
       "neonroad: error: --trace /dev/full: cannot be written (No space left on device); the run stops"},
      {{"--headless", "--screenshot", "$D/s.png", "--seconds", "1"},
       2,
       "neonroad: error: --screenshot needs a window"},
      {{"--seconds", "1", "--screenshot", "$D/missing/s.png"},
       2,
       "neonroad: error: --screenshot $D/missing/s.png: the folder $D/missing does not exist"},
      {{"--seconds", "1", "--assets", "$D/nowhere"},
       2,
       "neonroad: error: The assets folder $D/nowhere has no levels"},
      {{"--validate-levels", "--assets", "$D/nowhere"}, 2, "neonroad: error: The assets folder $D/nowhere"},
      {{"--headless", "--assets", "$D/empty-assets"},
       1,
       "neonroad: error: $D/empty-assets/levels/levels.json"},
  };
  const auto expand = [&](std::string text) {
    // Replaces until no mark is left, since a row may name $D twice. Each search starts again from
    // the front, so a folder's path must not contain its own mark or the loop would not end.
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$A", NEON_SOURCE_DIR "/assets"},
                                      std::pair<std::string, std::string>{"$D", dir.string()}})
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    // Only the exact words are recognised, so a row that sets one of these folders must give the
    // value as a separate argument, not after an equals sign.
    bool assetsGiven = false, dataDirGiven = false;
    for (const auto& arg : c.args) {
      args.push_back(expand(arg));
      assetsGiven = assetsGiven || arg == "--assets";
      dataDirGiven = dataDirGiven || arg == "--data-dir";
    }
    // Defaults go in only where the row gave none; a second --assets or --data-dir would be an
    // error of its own and hide the one under test.
    if (!assetsGiven) args.insert(args.end(), {"--assets", expand("$A")});
    if (!dataDirGiven) args.insert(args.end(), {"--data-dir", (dir / "data").string()});
    std::string shown;
    for (const auto& arg : c.args) shown += " " + arg;
    ::testing::internal::CaptureStderr();
    const int status = app::runMain(args, {});
    // The capture ends before the first check, so that a failure message is not swallowed by it.
    const std::string printed =
        testing_support::withoutServiceLines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(status, c.status) << shown << "\n" << printed;
    if (c.firstLine.empty()) {
      EXPECT_EQ(printed, "") << shown;
    } else {
      // rfind with position 0 can match only at the very start, which makes this a prefix test.
      // The rest of the line is left free.
      EXPECT_EQ(printed.rfind(expand(c.firstLine), 0), 0u) << shown << "\n" << printed;
      // Exactly one newline means a single line that is also finished.
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << shown << "\n" << printed;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "missing")) << "no folder is made for a trace or a screenshot";
}

TEST_F(HeadlessRun, AMalformedInputScriptStopsTheRunWithOneLineAndStatusTwo) {
  const fs::path script = dir / "bad.jsonl";
  // The first line is good and the second has one coordinate where two are needed, so the :2 in
  // the message shows that lines are counted from 1.
  std::ofstream(script) << "{\"t\": 0.5, \"key\": \"Return\"}\n{\"t\": 1, \"tap\": [0.5]}\n";
  const fs::path traceFile = dir / "t.jsonl";
  ::testing::internal::CaptureStderr();
  // An EXPECT, since leaving the test here would keep stderr captured.
  EXPECT_EQ(run({"--headless", "--seconds", "1", "--input", script.string(), "--trace", traceFile.string()}),
            2);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "neonroad: error: " + script.string() + ":2: \"tap\" must be a position [x, y]\n");
  // The good first event does not count: the script is checked as a whole before the trace file is
  // created.
  EXPECT_FALSE(fs::exists(traceFile)) << "nothing ran";
}

}  // namespace

// --safe-area moves the HUD in from the edges: a tap just left of where the
// pause button sits on a plain screen lands on it once the right edge has a
// 47-pixel notch, and on nothing without.
TEST_F(HeadlessRun, TheSafeAreaFromTheCommandLineMovesTheHudClearOfTheNotch) {
  const fs::path script = dir / "tap.jsonl";
  // At 3 seconds of a 4-second run, the tap leaves a second for the press to reach the trace.
  std::ofstream(script) << "{\"t\": 3, \"tap\": [1150, 60], \"pixels\": true}\n";
  for (const bool notch : {true, false}) {
    const fs::path file = dir / (notch ? "notch.jsonl" : "plain.jsonl");
    std::vector<std::string> args{"--headless", "--level",       "2",       "--seconds",  "4",
                                  "--input",    script.string(), "--trace", file.string()};
    // The order is left, top, right, bottom, so 47 is the right edge.
    if (notch) args.insert(args.end(), {"--safe-area", "0,0,47,0"});
    ASSERT_EQ(run(args), 0);
    bool pressed = false;
    for (const auto& line : trace(file))
      if (line["kind"] == "ui" && line["control"] == "pauseButton") pressed = true;
    // One check covers both runs: the press must be there with the notch and must be absent
    // without it. The plain run shows that the tap does not hit the button anyway.
    EXPECT_EQ(pressed, notch) << (notch ? "with" : "without") << " the notch";
  }
}
