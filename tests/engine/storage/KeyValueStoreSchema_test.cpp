// Going back to an older build must not cost the player a save that a newer one wrote: the file
// carries a schema version, and what this build does not understand stays as it is.
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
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

// A row this build cannot read, under a key the game writes. In a save of this schema (or an
// older one) it is damage: it reads as the default, one line says so, and the player's next choice
// replaces it. In a save of a newer schema it may be that build's data and stays as it is.
struct OddRow {
  const char* name;
  const char* row;  // the values of one row of entries
  std::function<void(KeyValueStore&)> write;
  std::function<void(const KeyValueStore&)> expectWritten;
  const char* heldAfter;  // the row once this build has written it, as an SQL condition
  // Whether the store itself sees the damage; a float where the game keeps an int is a good row to
  // the store, and the game names it (SaveCheck).
  bool unreadable = true;
};

void PrintTo(const OddRow& row, std::ostream* out) {
  *out << row.name;
}

const OddRow kOddRows[] = {
    {"textMasterVolume", "('masterVolume', 1, 'loud')",
     [](KeyValueStore& s) { s.setFloat("masterVolume", 0.5f); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getFloat("masterVolume", 1.0f), 0.5f); },
     "key = 'masterVolume' AND type = 1 AND value = 0.5"},
    {"floatCubeCount", "('datacubes-3', 0, 2.5)", [](KeyValueStore& s) { s.raiseInt("datacubes-3", 2); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getInt("datacubes-3", 0), 2); },
     "key = 'datacubes-3' AND type = 0 AND value = 2"},
    {"bestValueAsAFloat", "('maxLevel', 1, 39.0)", [](KeyValueStore& s) { s.raiseInt("maxLevel", 3); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getInt("maxLevel", 0), 3); },
     "key = 'maxLevel' AND type = 0 AND value = 3", false},
    {"intOutOfRange", "('maxLevel', 0, 4294967296)", [](KeyValueStore& s) { s.raiseInt("maxLevel", 5); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getInt("maxLevel", 0), 5); },
     "key = 'maxLevel' AND type = 0 AND value = 5"},
    {"floatOutOfRange", "('maxMusicVolume', 1, 1e300)",
     [](KeyValueStore& s) { s.setFloat("maxMusicVolume", 0.25f); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getFloat("maxMusicVolume", 1.0f), 0.25f); },
     "key = 'maxMusicVolume' AND type = 1 AND value = 0.25"},
    {"unknownTypeCode", "('vhs', 2, 'on')", [](KeyValueStore& s) { s.setInt("vhs", 0); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getInt("vhs", 1), 0); },
     "key = 'vhs' AND type = 0 AND value = 0"},
    {"typeIsText", "('vhs', 'int', 1)", [](KeyValueStore& s) { s.setInt("vhs", 0); },
     [](const KeyValueStore& s) { EXPECT_EQ(s.getInt("vhs", 1), 0); },
     "key = 'vhs' AND type = 0 AND value = 0"},
};

struct Schema {
  const char* name;
  int version;  // user_version of the save; 0 is a save from before versions
  bool ours;    // this build writes it
};

void PrintTo(const Schema& schema, std::ostream* out) {
  *out << schema.name;
}

const Schema kSchemas[] = {{"thisSchema", 1, true}, {"olderSave", 0, true}, {"newerSchema", 2, false}};

class OddRowIn : public testing::TestWithParam<std::tuple<OddRow, Schema>> {};

TEST_P(OddRowIn, IsReplacedByTheNextChoiceOnlyInASaveOfThisSchema) {
  const auto& [odd, schema] = GetParam();
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  {
    RawDatabase raw(file);
    raw.exec(kOurTable);
    raw.exec(std::string("INSERT INTO entries VALUES ('datacubes-0', 0, 3), ") + odd.row);
    raw.exec("PRAGMA user_version = " + std::to_string(schema.version));
  }
  const std::string before = storetest::readBytes(file);
  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    EXPECT_EQ(store->getInt("datacubes-0", 0), 3);
    odd.write(*store);
    odd.expectWritten(*store);
  }
  const std::vector<std::string> opening = errors.lines;
  ErrorLog again;
  auto reopened = KeyValueStore::open(file, again.sink());
  EXPECT_EQ(reopened->getInt("datacubes-0", 0), 3);
  if (schema.ours) {
    if (odd.unreadable) {
      ASSERT_THAT(opening, SizeIs(1)) << "one line, none at the write";
      EXPECT_THAT(opening[0], HasSubstr("1 row of"));
      EXPECT_THAT(opening[0], HasSubstr("until the game saves a new value there"));
      EXPECT_EQ(errors.levels[0], engine::LogLevel::Warning);
    } else {
      EXPECT_THAT(opening, IsEmpty());
    }
    EXPECT_THAT(again.lines, IsEmpty()) << "the damage is gone";
    odd.expectWritten(*reopened);
    EXPECT_EQ(RawDatabase(file).count(std::string("SELECT count(*) FROM entries WHERE ") + odd.heldAfter), 1);
  } else {
    ASSERT_THAT(opening, SizeIs(odd.unreadable ? 2 : 1)) << testing::PrintToString(opening);
    EXPECT_THAT(opening[0], HasSubstr("newer version"));
    if (odd.unreadable) {
      EXPECT_THAT(opening[1], HasSubstr("stays in the file"));
    }
    EXPECT_EQ(storetest::readBytes(file), before) << "a newer build's row stays as it is";
  }
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, OddRowIn,
                         testing::Combine(testing::ValuesIn(kOddRows), testing::ValuesIn(kSchemas)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).name;
                         });

// A newer build that takes the save over while this one runs (it raises the schema) keeps its rows:
// the write of their key lasts for this run.
TEST(KeyValueStore, ASaveTakenOverByANewerBuildMidRunKeepsItsRows) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  store->setInt("maxLevel", 4);
  {
    RawDatabase raw(file);
    raw.exec("PRAGMA user_version = 2");
    raw.exec("INSERT INTO entries VALUES ('masterVolume', 7, x'01')");
  }
  store->setFloat("masterVolume", 0.5f);
  EXPECT_EQ(store->getFloat("masterVolume", 1.0f), 0.5f) << "for this run";
  ASSERT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(errors.lines[0], HasSubstr("\"masterVolume\""));
  EXPECT_THAT(errors.lines[0], HasSubstr("newer version"));
  store.reset();
  EXPECT_EQ(RawDatabase(file).count("SELECT count(*) FROM entries WHERE key = 'masterVolume' AND type = 7"),
            1);
}

}  // namespace
