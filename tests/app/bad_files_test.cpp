// The game started on every kind of bad save a player's machine can hold: each start says what is
// wrong in one line (none when there is nothing to say), the game plays, and nothing good is lost.
// Then on bad game files: one line each, and the status of its kind.
#ifdef __unix__

#include "app/GameApp.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreTestFiles.h"
#include "engine/storage/TestMount.h"
#include "support/ServiceLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where a case puts things: `data` is the folder the game is given; `backing` is where the files
// really are when `data` is a view of them (a read-only mount), else the same as `data`.
struct Place {
  fs::path root;
  fs::path data;
  fs::path backing;
};

struct BadFiles {
  const char* name;
  // Prepares the case; returns why it cannot be made on this machine, or nothing.
  std::function<std::optional<std::string>(Place&)> prepare;
  // Part of each store line of the run in order: none when it says nothing, one at the start for
  // most, more when the save has several things to say.
  std::vector<const char*> lines;
  // What must still hold the good values afterwards: the save itself, its set-aside copy
  // (whose bytes must be those the game found), or neither (there were none).
  enum class Keeps { Save, SetAsideCopy, Nothing } keeps;
};

std::string PrintToString(const BadFiles& bad) {
  return bad.name;
}

void goodSave(const fs::path& file) {
  auto store = engine::KeyValueStore::open(file);
  store->setInt("maxLevel", 12);
  store->setInt("datacubes-5", 3);
  store->setFloat("masterVolume", 0.25f);
}

std::string garbage(std::size_t size) {
  std::string bytes(size, '\0');
  uint32_t seed = 99;
  for (char& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

const char* const kWrongTypes =
    "INSERT INTO entries VALUES ('datacubes-0', 0, 'three'), ('datacubes-1', 5, 2), "
    "('datacubes-2', 0, 9000000000), ('datacubes-3', 0, 2.5), ('vhs', 'on', 1), "
    "('maxMusicVolume', 1, 'loud'), ('datacubes-4', 1, 2.0)";

// Mounts kept alive for the test that made them.
std::vector<std::unique_ptr<storetest::Mount>> mounts;
std::vector<std::unique_ptr<storetest::ReadOnlyView>> views;

const BadFiles kCases[] = {
    {"emptyFile",
     [](Place& p) -> std::optional<std::string> {
       storetest::writeBytes(p.data / "store.db", "");
       return {};
     },
     {},
     BadFiles::Keeps::Nothing},
    {"randomBytes",
     [](Place& p) -> std::optional<std::string> {
       storetest::writeBytes(p.data / "store.db", garbage(20000));
       return {};
     },
     {"is not a usable save"},
     BadFiles::Keeps::SetAsideCopy},
    {"truncated",
     [](Place& p) -> std::optional<std::string> {
       {
         auto store = engine::KeyValueStore::open(p.data / "store.db");
         for (int i = 0; i < 300; ++i) store->setInt("datacubes-" + std::to_string(i), i);
       }
       fs::resize_file(p.data / "store.db", fs::file_size(p.data / "store.db") / 2);
       return {};
     },
     {"is not a usable save"},
     BadFiles::Keeps::SetAsideCopy},
    {"folderInItsPlace",
     [](Place& p) -> std::optional<std::string> {
       fs::create_directories(p.data / "store.db" / "inside");
       return {};
     },
     {"it is a folder"},
     BadFiles::Keeps::Nothing},
    {"readOnlyDataFolder",
     [](Place& p) -> std::optional<std::string> {
       p.backing = p.root / "backing";
       goodSave(p.backing / "store.db");
       views.push_back(std::make_unique<storetest::ReadOnlyView>(p.backing, p.data));
       if (!views.back()->ready())
         return "cannot bind-mount a folder read-only (" + views.back()->reason() + ")";
       return {};
     },
     {"can be read but not written"},
     BadFiles::Keeps::Save},
    {"fullDisk",
     [](Place& p) -> std::optional<std::string> {
       mounts.push_back(std::make_unique<storetest::Mount>(p.data, "tmpfs", "tmpfs", 0, "size=256k"));
       if (!mounts.back()->mounted()) return "cannot mount a small tmpfs (" + mounts.back()->reason() + ")";
       goodSave(p.data / "store.db");
       std::ofstream out(p.data / "filler", std::ios::binary);
       const std::string block(4096, 'x');
       while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
       }
       return {};
     },
     {"can be read but not written"},
     BadFiles::Keeps::Save},
    // Deeper than the 512 bytes SQLite takes for a path: saved all the same.
    {"longFolderPath",
     [](Place& p) -> std::optional<std::string> {
       for (const char letter : {'a', 'b', 'c'}) p.data /= std::string(200, letter);
       p.backing = p.data;
       fs::create_directories(p.data);
       goodSave(p.data / "store.db");
       return {};
     },
     {},
     BadFiles::Keeps::Save},
    // Damage in a save of this version: the values read as their defaults, and the run replaces
    // the cube count of level 1 it raises (checked below).
    {"wrongTypes",
     [](Place& p) -> std::optional<std::string> {
       goodSave(p.data / "store.db");
       storetest::RawDatabase raw(p.data / "store.db");
       raw.exec(kWrongTypes);
       return {};
     },
     {"6 rows", "1 saved value has the wrong type (\"datacubes-4\""},
     BadFiles::Keeps::Save},
    // The same rows in a save of a newer version: that version's, left as they are.
    {"wrongTypesNewerVersion",
     [](Place& p) -> std::optional<std::string> {
       goodSave(p.data / "store.db");
       storetest::RawDatabase raw(p.data / "store.db");
       raw.exec(kWrongTypes);
       raw.exec("PRAGMA user_version = 2");
       return {};
     },
     {"saved by a newer version", "skipped 6 rows", "1 saved value has the wrong type"},
     BadFiles::Keeps::Save},
};

class BadSave : public testing::TestWithParam<BadFiles> {
 protected:
  void TearDown() override {
    views.clear();
    mounts.clear();
    fs::remove_all(place.root);
  }
  Place place;
};

TEST_P(BadSave, OneLineThenTheGamePlaysAndNothingGoodIsLost) {
  place.root = fs::temp_directory_path() / (std::string("neon-bad-files-") + GetParam().name);
  fs::remove_all(place.root);
  place.data = place.root / "data";
  place.backing = place.data;
  fs::create_directories(place.data);
  if (const auto unavailable = GetParam().prepare(place)) GTEST_SKIP() << *unavailable << " on this machine";
  const fs::path save = place.backing / "store.db";
  const std::string found = fs::is_regular_file(save) ? storetest::readBytes(save) : "";

  engine::LogCapture capture;
  const fs::path trace = place.root / "trace.jsonl";
  ASSERT_EQ(app::runMain({"--headless", "--level", "1", "--autopilot", "--seconds", "30", "--assets",
                          std::string(NEON_SOURCE_DIR) + "/assets", "--data-dir", place.data.string(),
                          "--trace", trace.string()},
                         {}),
            0);

  const std::vector<const char*>& expected = GetParam().lines;
  std::vector<std::string> storeLines;
  for (const auto& [level, text] : capture.lines) {
    if (text.rfind("store:", 0) == 0) storeLines.push_back(text);
  }
  ASSERT_EQ(storeLines.size(), expected.size()) << testing::PrintToString(storeLines);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(storeLines[i].find(expected[i]), std::string::npos) << storeLines[i];
  }

  bool completed = false;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line);
    completed = completed || (event["kind"] == "level" && event["event"] == "completed");
  }
  EXPECT_TRUE(completed) << "the game plays";

  switch (GetParam().keeps) {
    case BadFiles::Keeps::Save: {
      auto kept = engine::KeyValueStore::openReadOnly(save);
      EXPECT_EQ(kept->getInt("maxLevel", 0), 12);
      EXPECT_EQ(kept->getInt("datacubes-5", 0), 3);
      EXPECT_EQ(kept->getFloat("masterVolume", 0.0f), 0.25f);
      EXPECT_TRUE(storetest::setAsideCopies(save).empty());
      break;
    }
    case BadFiles::Keeps::SetAsideCopy: {
      const std::vector<fs::path> copies = storetest::setAsideCopies(save);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(storetest::readBytes(copies[0]), found);
      break;
    }
    case BadFiles::Keeps::Nothing:
      EXPECT_TRUE(storetest::setAsideCopies(save).empty());
      break;
  }
  if (std::string(GetParam().name) == "wrongTypes") {
    storetest::RawDatabase raw(save);
    EXPECT_EQ(raw.count("SELECT count(*) FROM entries WHERE key = 'datacubes-0' AND type = 0 AND "
                        "typeof(value) = 'integer' AND value > 0"),
              1)
        << "the cubes of level 1 replace the damaged count";
  }
  if (std::string(GetParam().name) == "wrongTypesNewerVersion") {
    EXPECT_EQ(storetest::readBytes(save), found) << "a newer version's save is not written";
  }
  if (std::string(GetParam().name) == "folderInItsPlace") {
    EXPECT_TRUE(fs::is_directory(save / "inside"));
  }
}

INSTANTIATE_TEST_SUITE_P(App, BadSave, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Game files a broken install or a slip in editing can leave: each start says so in one line and
// none of them crashes, hangs or floods the machine. A file the game cannot be used without stops
// the start with status 1; one it can do without (the bindings) leaves the game playing.
struct BadGameFile {
  const char* name;
  std::function<void(const fs::path& assets)> spoil;
  int status;
  const char* line;  // part of the only line on stderr
};

std::string PrintToString(const BadGameFile& bad) {
  return bad.name;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the link to a shipped file with a file of its own.
void replaceWith(const fs::path& file, const std::string& text) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << text;
}

void removeIds(nlohmann::json& node) {
  if (node.is_object()) node.erase("id");
  if (node.is_object() || node.is_array())
    for (auto& child : node) removeIds(child);
}

// The node keeps its name (the trace's), only the id goes.
void removeId(nlohmann::json& node, const std::string& id) {
  if (node.is_object() && node.value("id", "") == id) {
    if (!node.contains("name")) node["name"] = id;
    node.erase("id");
  }
  if (node.is_object() || node.is_array())
    for (auto& child : node) removeId(child, id);
}

void withoutIds(const fs::path& file, std::initializer_list<const char*> ids) {
  auto screen = nlohmann::json::parse(readText(file));
  for (const char* id : ids) removeId(screen, id);
  replaceWith(file, screen.dump());
}

void everySlider(nlohmann::json& node, const std::function<void(nlohmann::json&)>& change) {
  if (node.is_object() && node.contains("slider")) change(node["slider"]);
  if (node.is_object() || node.is_array())
    for (auto& child : node) everySlider(child, change);
}

void fifoInPlaceOf(const fs::path& file) {
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
}

const BadGameFile kBadGameFiles[] = {
    {"truncatedMenu",
     [](const fs::path& a) {
       const std::string menu = readText(a / "ui/menu.json");
       replaceWith(a / "ui/menu.json", menu.substr(0, menu.size() / 2));
     },
     1, "ui/menu.json: not valid JSON"},
    {"fiftyThousandBrackets",
     [](const fs::path& a) {
       replaceWith(a / "ui/pause.json", std::string(50000, '[') + std::string(50000, ']'));
     },
     1, "ui/pause.json: arrays and objects nested deeper than 100 levels"},
    {"twelveThousandNestedNodes",
     [](const fs::path& a) {
       std::string chain = R"({"root": )";
       for (int i = 0; i < 12000; ++i) chain += R"({"children": [)";
       chain += "{}";
       for (int i = 0; i < 12000; ++i) chain += "]}";
       replaceWith(a / "ui/credits.json", chain + "}");
     },
     1, "ui/credits.json: arrays and objects nested deeper than 100 levels"},
    {"hugeSliderStep",
     [](const fs::path& a) {
       auto settings = nlohmann::json::parse(readText(a / "ui/settings.json"));
       everySlider(settings, [](nlohmann::json& slider) { slider["step"] = 1e308; });
       replaceWith(a / "ui/settings.json", settings.dump());
     },
     1, "/slider/step: must be a number from"},
    {"invisibleMenu",
     [](const fs::path& a) {
       auto menu = nlohmann::json::parse(readText(a / "ui/menu.json"));
       menu["root"]["group"]["alpha"] = 1e308;
       replaceWith(a / "ui/menu.json", menu.dump());
     },
     1, "ui/menu.json: /root/group/alpha: must be a number from 0 to 1"},
    // Every screen names the style file: its fault stops the start in one line all the same.
    {"brokenStyle",
     [](const fs::path& a) {
       auto style = nlohmann::json::parse(readText(a / "ui/style.json"));
       style["templates"]["button"]["image"]["radius"] = -18;
       replaceWith(a / "ui/style.json", style.dump());
     },
     1, "ui/style.json: /templates/button/image/radius: must be a number from 0"},
    {"screenFileIsAFolder",
     [](const fs::path& a) {
       fs::remove(a / "ui/play.json");
       fs::create_directories(a / "ui/play.json");
     },
     1, "ui/play.json: is a folder, not a file"},
    {"screenFileIsAFifo", [](const fs::path& a) { fifoInPlaceOf(a / "ui/tutorial.json"); }, 1,
     "ui/tutorial.json: is a FIFO, not a file"},
    {"screenFileIsDevZero",
     [](const fs::path& a) {
       fs::remove(a / "ui/skip.json");
       fs::create_symlink("/dev/zero", a / "ui/skip.json");
     },
     1, "ui/skip.json: is a device, not a file"},
    {"levelListIsAFifo", [](const fs::path& a) { fifoInPlaceOf(a / "levels/levels.json"); }, 1,
     "levels/levels.json: is a FIFO, not a file"},
    {"levelIsDevZero",
     [](const fs::path& a) {
       fs::remove(a / "levels/level01.json");
       fs::create_symlink("/dev/zero", a / "levels/level01.json");
     },
     1, "levels/level01.json: is a device, not a file"},
    {"bindingsAreAFifo", [](const fs::path& a) { fifoInPlaceOf(a / "input/bindings.json"); }, 0,
     "input/bindings.json: is a FIFO, not a file; using the built-in bindings"},
    {"loadingScreenWithoutIds",
     [](const fs::path& a) {
       auto loading = nlohmann::json::parse(readText(a / "ui/loading.json"));
       removeIds(loading);
       replaceWith(a / "ui/loading.json", loading.dump());
     },
     0, "ui/loading.json: control 'loadUI' is not in the layout, control 'loadCubes' is not in the layout"},
    // The parts the screen manager reaches into go by id, not by position:
    // still in their place, without their ids they are missing.
    {"menuWithoutTheLevelPanelsId", [](const fs::path& a) { withoutIds(a / "ui/menu.json", {"levelPanel"}); },
     0, "ui/menu.json: control 'levelPanel' is not in the layout; the screen goes on without it"},
    {"endScreenWithoutTheMessagesIds",
     [](const fs::path& a) {
       withoutIds(a / "ui/end.json", {"endNormal", "endHard"});
     },
     0, "ui/end.json: control 'endNormal' is not in the layout, control 'endHard' is not in the layout"},
    {"tutorialWithoutItsPagesId",
     [](const fs::path& a) { withoutIds(a / "ui/tutorial.json", {"tutoPage0"}); }, 0,
     "ui/tutorial.json: control 'tutoPage0' is not in the layout"},
};

class BadGameFiles : public testing::TestWithParam<BadGameFile> {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / (std::string("neon-bad-game-files-") + GetParam().name);
    fs::remove_all(root);
    // The shipped assets, each file a link, so a case spoils only its own copy.
    const fs::path shipped = fs::path(NEON_SOURCE_DIR) / "assets";
    for (const char* folder : {"levels", "ui", "input"}) {
      fs::create_directories(root / "assets" / folder);
      for (const auto& entry : fs::directory_iterator(shipped / folder))
        fs::create_symlink(entry.path(), root / "assets" / folder / entry.path().filename());
    }
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_P(BadGameFiles, OneLineAndTheStatusOfItsKindNeverACrashOrAHang) {
  GetParam().spoil(root / "assets");
  ::testing::internal::CaptureStderr();
  const int status = app::runMain({"--headless", "--seconds", "1", "--assets", (root / "assets").string(),
                                   "--data-dir", (root / "data").string()},
                                  {});
  const std::string printed = testing_support::withoutServiceLines(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(status, GetParam().status) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed.substr(0, 2000);
  EXPECT_EQ(printed.rfind("neonroad: error: ", 0), 0u) << printed.substr(0, 2000);
  EXPECT_NE(printed.find(GetParam().line), std::string::npos) << printed.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(App, BadGameFiles, testing::ValuesIn(kBadGameFiles),
                         [](const auto& test) { return std::string(test.param.name); });

// A boot reads the level files behind the splash: one that cannot be read
// stops it there, in the same one line and with the same status.
class BadLevelFilesInABoot : public BadGameFiles {};

std::vector<BadGameFile> levelFileCases() {
  std::vector<BadGameFile> cases;
  for (const BadGameFile& file : kBadGameFiles)
    if (std::string(file.line).rfind("levels/", 0) == 0) cases.push_back(file);
  return cases;
}

TEST_P(BadLevelFilesInABoot, StopTheBootInOneLine) {
  GetParam().spoil(root / "assets");
  ::testing::internal::CaptureStderr();
  const int status = app::runMain({"--headless", "--boot", "--seconds", "4", "--assets",
                                   (root / "assets").string(), "--data-dir", (root / "data").string()},
                                  {});
  const std::string printed = testing_support::withoutServiceLines(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(status, GetParam().status) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed.substr(0, 2000);
  EXPECT_NE(printed.find(GetParam().line), std::string::npos) << printed.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(App, BadLevelFilesInABoot, testing::ValuesIn(levelFileCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

#endif  // __unix__
