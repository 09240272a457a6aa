// The per-user data folder follows the XDG base directory rules, and says where saves go when
// there is no home folder to keep them in.
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* xdgDataHome;
  const char* home;
  bool accountHomeExists;  // the user database names an existing folder (below)
  const char* expected;    // relative to the test's folder when it starts without a slash
  const char* note;        // part of the note, or empty for none
};

const Case kCases[] = {
    {"xdgDataHome", "/xdg/data", "/home/p", true, "/xdg/data/game", ""},
    {"home", nullptr, "/home/p", true, "/home/p/.local/share/game", ""},
    {"emptyXdgMeansUnset", "", "/home/p", true, "/home/p/.local/share/game", ""},
    {"relativeXdgIsIgnored", "rel/data", "/home/p", true, "/home/p/.local/share/game",
     "XDG_DATA_HOME (rel/data) is not an absolute path, so it is ignored"},
    {"noHomeUsesTheAccountsHome", nullptr, nullptr, true, "account/.local/share/game", ""},
    {"relativeHomeUsesTheAccountsHome", nullptr, "home", true, "account/.local/share/game", ""},
    {"noHomeAtAll", nullptr, nullptr, false, "work/game-data",
     "there is no home folder (HOME and XDG_DATA_HOME are not set), so saves go to "},
    {"emptyHomeAndXdg", "", "", false, "work/game-data", "there is no home folder"},
    {"relativeXdgAndNoHome", "data", nullptr, false, "work/game-data",
     "XDG_DATA_HOME (data) is not an absolute path, so it is ignored as the XDG rules say, and there is no "
     "home folder"},
};

class DataFolder : public testing::TestWithParam<Case> {};

TEST_P(DataFolder, FollowsTheXdgRulesAndSaysWhereSavesGoWithoutAHome) {
  const Case& c = GetParam();
  const fs::path root = fs::temp_directory_path() / (std::string("neon-data-folder-") + c.name);
  fs::remove_all(root);
  fs::create_directories(root / "account");
  engine::DataFolderPlaces places;
  places.xdgDataHome = c.xdgDataHome;
  places.home = c.home;
  places.accountHome = c.accountHomeExists ? root / "account" : root / "missing";
  places.workingFolder = root / "work";

  const engine::DataFolderChoice chosen = engine::chooseDataFolder("game", places);
  const fs::path expected = c.expected[0] == '/' ? fs::path(c.expected) : root / c.expected;
  EXPECT_EQ(chosen.path, expected);
  if (*c.note) {
    EXPECT_NE(chosen.note.find(c.note), std::string::npos) << chosen.note;
    EXPECT_NE(chosen.note.find(expected.string()), std::string::npos) << "names the folder: " << chosen.note;
  } else {
    EXPECT_EQ(chosen.note, "");
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Platform, DataFolder, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
