// A save works the same in any folder the system can name: deep folders whose paths are longer
// than SQLite's own limit of 512 bytes included, with odd characters, or behind a short link.
#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestFiles.h"
#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using storetest::ErrorLog;
using storetest::TempFolder;
using testing::IsEmpty;

// A folder under `root` whose path is about `length` characters, made of 200-character names.
fs::path deepFolder(const fs::path& root, std::size_t length, char letter) {
  // Each pass adds a separator and a name of at most 200 characters, below the usual 255-byte
  // limit for one name. With a 20-character root and a length of 500, the path grows to 221, then
  // 422, then 500. A path one short of the length stays so, because a separator needs a name after
  // it.
  fs::path folder = root;
  while (folder.string().size() + 1 < length) {
    const std::size_t left = length - folder.string().size() - 1;
    folder /= std::string(std::min<std::size_t>(left, 200), letter);
  }
  return folder;
}

struct Folder {
  const char* name;
  // Makes the folder under `root` and returns the path to give the store.
  std::function<fs::path(const fs::path& root)> make;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures.
void PrintTo(const Folder& folder, std::ostream* out) {
  *out << folder.name;
}

// With "/store.db" added, the 500-character folder gives a path of 509, and only the "-wal" file
// beside it, at 513, passes 512. In an SQLite URI, "?" and "#" would end the path and "%41" would
// turn into "A".
const Folder kFolders[] = {
    {"short", [](const fs::path& root) { return root / "data"; }},
    {"justOverSqlitesLimit", [](const fs::path& root) { return deepFolder(root, 500, 'a'); }},
    {"deep", [](const fs::path& root) { return deepFolder(root, 3500, 'b'); }},
    {"deepWithOddCharacters",
     [](const fs::path& root) { return deepFolder(root / "a ?b#c%41 d", 700, 'c'); }},
    {"shortLinkToADeepFolder",
     [](const fs::path& root) {
       const fs::path deep = deepFolder(root, 900, 'd');
       // The other rows only return a path, so open has to make their folders. A link needs its
       // target to exist before anything can be opened through it.
       fs::create_directories(deep);
       fs::create_symlink(deep, root / "link");
       return root / "link";
     }},
};

class SaveIn : public testing::TestWithParam<Folder> {};

TEST_P(SaveIn, OpensSharesReopensAndReadsLikeAnyOther) {
  TempFolder temp;
  const fs::path folder = GetParam().make(temp.path());
  const fs::path file = folder / "store.db";
  EXPECT_EQ(KeyValueStore::pathProblem(temp.path() / "store.db"), "");
  ErrorLog errors;
  {
    // The three stores live in this block so that all of them are closed before the WAL is checked
    // below.
    auto store = KeyValueStore::open(file, errors.sink());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(KeyValueStore::pathProblem(file), "");
    store->raiseInt("maxLevel", 4);
    store->setFloat("masterVolume", 0.5f);
    EXPECT_TRUE(fs::exists(file.string() + "-wal")) << "written through the WAL like any save";

    auto other = KeyValueStore::open(file, errors.sink());
    EXPECT_EQ(other->getInt("maxLevel", 0), 4);
    other->raiseInt("maxLevel", 6);
    // This store last knew 4, so its raise to 5 must meet the 6 on disk and take that over.
    store->raiseInt("maxLevel", 5);
    EXPECT_EQ(store->getInt("maxLevel", 0), 6) << "a second copy's best stands";

    auto reader = KeyValueStore::openReadOnly(file, errors.sink());
    EXPECT_EQ(reader->getInt("maxLevel", 0), 6) << "read with the WAL of the running copies";
  }
  EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "folded back on closing";
  auto reopened = KeyValueStore::open(file, errors.sink());
  EXPECT_EQ(reopened->getInt("maxLevel", 0), 6);
  EXPECT_EQ(reopened->getFloat("masterVolume", 1.0f), 0.5f);
  // Closes the last writer, so the read-only open below has to manage without a running copy.
  reopened.reset();
  EXPECT_EQ(KeyValueStore::openReadOnly(file, errors.sink())->getInt("maxLevel", 0), 6);
  EXPECT_THAT(errors.lines, IsEmpty());
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(KeyValueStore, SaveIn, testing::ValuesIn(kFolders),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
