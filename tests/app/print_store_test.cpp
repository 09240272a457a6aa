// `--print-store` is how a player or a bug report looks at a save; looking must change nothing.
#include "app/GameApp.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file under `folder` with its bytes, so any change at all shows.
std::vector<std::string> snapshot(const fs::path& folder) {
  // A missing folder gives an empty list, not an exception.
  std::vector<std::string> items;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return items;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_directory()) {
      // Folders are listed too, with a trailing slash, so that even a new empty one shows as a
      // change.
      items.push_back(fs::relative(item.path(), folder).string() + "/");
      continue;
    }
    std::ifstream in(item.path(), std::ios::binary);
    items.push_back(fs::relative(item.path(), folder).string() + "=" +
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  // Directory iteration has no fixed order; without sorting, two snapshots of the same files could
  // differ.
  std::sort(items.begin(), items.end());
  return items;
}

// One state of the data folder and what `--print-store` must say about it.
struct Look {
  const char* name;
  std::function<void(const fs::path& data)> prepare;
  std::string printed;  // stdout, exactly
  const char* line;     // part of the one line on stderr, or empty for none
  bool error;           // whether that line is an error
};

// GoogleTest finds this by argument type and uses it to show the case's name in place of the
// struct's raw bytes.
std::string PrintToString(const Look& look) {
  return look.name;
}

// The store closes on return, before anything looks at it. The keys are written in the opposite
// order to the one expected in print, which is alphabetical.
void goodSave(const fs::path& data) {
  auto store = engine::KeyValueStore::open(data / "store.db");
  store->setInt("maxLevel", 7);
  store->setFloat("masterVolume", 0.5f);
}

const Look kLooks[] = {
    {"noDataFolder", [](const fs::path&) {}, "", "nothing to print", false},
    {"emptyDataFolder", [](const fs::path& data) { fs::create_directories(data); }, "", "nothing to print",
     false},
    {"goodSave", goodSave, "masterVolume\t0.5\nmaxLevel\t7\n", "", false},
    {"damagedSave",
     [](const fs::path& data) {
       fs::create_directories(data);
       // The temporary stream is destroyed at the end of this statement, so the bytes are in the
       // file before the command runs.
       std::ofstream(data / "store.db") << "not a save at all, just some words in a file";
     },
     "", "not a usable save", true},
    {"folderInItsPlace", [](const fs::path& data) { fs::create_directories(data / "store.db"); }, "",
     "it is a folder", true},
};

class PrintStore : public testing::TestWithParam<Look> {};

// Exit status 0 is expected for every state in the table, the unusable saves included; those
// differ only in what is logged.
TEST_P(PrintStore, OnlyReads) {
  const fs::path dir = fs::temp_directory_path() / (std::string("neon-print-store-") + GetParam().name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Not created here, because its absence is one of the cases; `prepare` makes it where needed.
  const fs::path data = dir / "data";
  GetParam().prepare(data);
  // Taken of the parent, so that creating the data folder itself would also be noticed.
  const std::vector<std::string> before = snapshot(dir);

  engine::LogCapture capture;
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::runMain({"--print-store", "--data-dir", data.string()}, {}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().printed);
  EXPECT_EQ(snapshot(dir), before) << "nothing created, changed or moved aside";
  // An empty `line` means that nothing at all may be logged.
  if (*GetParam().line) {
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].second.find(GetParam().line), std::string::npos) << capture.lines[0].second;
    EXPECT_EQ(capture.lines[0].first == engine::LogLevel::Error, GetParam().error);
  } else {
    EXPECT_TRUE(capture.lines.empty());
  }
  fs::remove_all(dir);
}

// The case names become part of the test names, so they may hold only letters and digits, and no
// two may be the same.
INSTANTIATE_TEST_SUITE_P(App, PrintStore, testing::ValuesIn(kLooks),
                         [](const auto& test) { return std::string(test.param.name); });

// The game still running (or killed) leaves its newest values in the WAL; they are printed, and
// the running game's files are left as they are.
TEST(PrintStore, ShowsWhatARunningGameHasWrittenWithoutTouchingItsFiles) {
  const fs::path dir = fs::temp_directory_path() / "neon-print-store-running";
  fs::remove_all(dir);
  auto running = engine::KeyValueStore::open(dir / "store.db");
  running->setInt("maxLevel", 3);
  running->raiseInt("maxLevel", 5);
  // Without a WAL file the test would prove nothing about values that have not reached the main
  // database file yet.
  ASSERT_TRUE(fs::exists(dir / "store.db-wal"));
  const std::vector<std::string> before = snapshot(dir);
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::runMain({"--print-store", "--data-dir", dir.string()}, {}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "maxLevel\t5\n");
  EXPECT_EQ(snapshot(dir), before);
  // The running game must still be able to write after the look, and a second connection must see
  // the new value.
  running->raiseInt("maxLevel", 6);
  EXPECT_EQ(engine::KeyValueStore::open(dir / "store.db")->getInt("maxLevel", 0), 6);
  // Closes the store before its folder is removed.
  running.reset();
  fs::remove_all(dir);
}

// The environment of one test, put back afterwards.
class Environment {
 public:
  // A null `value` unsets the variable. The old value is copied before the change, since setenv
  // may invalidate the pointer getenv returned.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Environment() {
    // Undone in reverse, so a variable set twice ends with its first value: after original, a, b
    // the list holds original and a, and original is put back last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // An empty optional marks a variable that was not set, which differs from one set to an empty
  // string.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PrintStore, LooksWhereTheXdgRulesSayAndSaysWhenARelativeXdgDataHomeIsIgnored) {
  const fs::path home = fs::temp_directory_path() / "neon-print-store-home";
  fs::remove_all(home);
  {
    // The XDG default for data is $HOME/.local/share, used when XDG_DATA_HOME gives no usable
    // path. The block closes the store before it is printed.
    auto store = engine::KeyValueStore::open(home / ".local" / "share" / "neonroad" / "store.db");
    store->setInt("maxLevel", 3);
  }
  Environment environment;
  environment.set("HOME", home.c_str());
  environment.set("XDG_DATA_HOME", "relative/share");
  engine::LogCapture capture;
  testing::internal::CaptureStdout();
  // No --data-dir this time, so the folder must come from the environment set above.
  EXPECT_EQ(app::runMain({"--print-store"}, {}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "maxLevel\t3\n");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_NE(capture.warnings()[0].find("XDG_DATA_HOME (relative/share) is not an absolute path"),
            std::string::npos)
      << capture.warnings()[0];
  fs::remove_all(home);
}

}  // namespace
