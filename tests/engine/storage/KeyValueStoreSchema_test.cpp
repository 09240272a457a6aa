// Going back to an older build must not cost the player a save that a newer one wrote: the file
// carries a schema version, and what this build does not understand stays as it is.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestFiles.h"
#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using storetest::RawDatabase;
using storetest::TempFolder;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

using storetest::ErrorLog;

const char* const kOurTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";

TEST(KeyValueStore, ASaveCarriesItsSchemaVersionAndAnOlderSaveGetsIt) {
  TempFolder folder;
  const fs::path fresh = folder.path() / "fresh.db";
  KeyValueStore::open(fresh)->setInt("maxLevel", 1);
  EXPECT_EQ(RawDatabase(fresh).count("PRAGMA user_version"), 1);

  const fs::path older = folder.path() / "older.db";
  {
    RawDatabase raw(older);
    raw.exec(kOurTable);
    raw.exec("INSERT INTO entries VALUES ('maxLevel', 0, 6)");
  }
  ErrorLog errors;
  EXPECT_EQ(KeyValueStore::open(older, errors.sink())->getInt("maxLevel", 0), 6);
  EXPECT_THAT(errors.lines, IsEmpty());
  EXPECT_EQ(RawDatabase(older).count("PRAGMA user_version"), 1);
}

struct NewerLayout {
  const char* name;
  const char* sql;  // run after our table and a maxLevel of 6 exist
  bool writable;    // this build may still write it
};

std::string PrintToString(const NewerLayout& layout) {
  return layout.name;
}

const NewerLayout kNewerLayouts[] = {
    {"extraTable", "CREATE TABLE achievements(name TEXT PRIMARY KEY, unlockedAt INTEGER)", true},
    {"extraColumn", "ALTER TABLE entries ADD COLUMN changedAt INTEGER DEFAULT 0", true},
    {"extraIndex", "CREATE INDEX entriesByType ON entries(type)", true},
    {"newerVersion", "PRAGMA user_version = 2", false},
    {"newerVersionOtherTables",
     "PRAGMA user_version = 7; CREATE TABLE progress(level INTEGER PRIMARY KEY, cubes INTEGER)", false},
};

class NewerSave : public testing::TestWithParam<NewerLayout> {};

TEST_P(NewerSave, OpensWithoutBeingSetAsideAndKeepsItsValues) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  {
    RawDatabase raw(file);
    raw.exec(kOurTable);
    raw.exec("INSERT INTO entries(key, type, value) VALUES ('maxLevel', 0, 6), ('masterVolume', 1, 0.5)");
    raw.exec("PRAGMA user_version = 1");
    raw.exec(GetParam().sql);
  }
  const std::string before = storetest::readBytes(file);
  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    EXPECT_EQ(store->getInt("maxLevel", 0), 6);
    EXPECT_EQ(store->getFloat("masterVolume", 0.0f), 0.5f);
    store->raiseInt("maxLevel", 8);
    EXPECT_EQ(store->getInt("maxLevel", 0), 8);
  }
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
  const int savedMax = KeyValueStore::open(file)->getInt("maxLevel", 0);
  if (GetParam().writable) {
    EXPECT_THAT(errors.lines, IsEmpty());
    EXPECT_EQ(savedMax, 8);
  } else {
    ASSERT_THAT(errors.lines, SizeIs(1));
    EXPECT_THAT(errors.lines[0], HasSubstr("newer version"));
    EXPECT_EQ(storetest::readBytes(file), before) << "a newer build's file is never written";
  }
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, NewerSave, testing::ValuesIn(kNewerLayouts),
                         [](const auto& test) { return std::string(test.param.name); });

// A float where this build expects an int (a newer build may keep "maxLevel" as a float) reads as
// the default, but is never replaced by a lower value without a word.
TEST(KeyValueStore, ABestValueStoredAsAFloatIsNotReplacedByALowerInt) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  {
    RawDatabase raw(file);
    raw.exec(kOurTable);
    raw.exec("INSERT INTO entries VALUES ('maxLevel', 1, 39.0)");
  }
  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    EXPECT_EQ(store->getInt("maxLevel", 0), 0);
    store->raiseInt("maxLevel", 3);
    EXPECT_EQ(store->getInt("maxLevel", 0), 3) << "for this run";
  }
  ASSERT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(errors.lines[0], HasSubstr("\"maxLevel\""));
  EXPECT_EQ(RawDatabase(file).count("SELECT count(*) FROM entries WHERE key = 'maxLevel' AND type = 1 AND "
                                    "value = 39.0"),
            1);
}

}  // namespace
