// A damaged or foreign save must never crash the game or lose the player's old bytes; a failing
// disk must not flood the log or lose values during the run.
#include <cstdint>
#include <functional>
#include <regex>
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

std::string garbage(uint32_t seed, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    // Unsigned arithmetic wraps, so a seed gives the same bytes on every run and a failure can be
    // repeated. The top byte is taken because the low bits of such a generator repeat after a
    // short period.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

struct Damage {
  const char* name;
  // Gets a path whose parent folder exists and must leave a file there, since the test reads its
  // bytes before opening the store.
  std::function<void(const fs::path&)> apply;
};

std::string PrintToString(const Damage& damage) {
  return damage.name;
}

const Damage kDamages[] = {
    {"garbage", [](const fs::path& file) { storetest::writeBytes(file, garbage(7, 12288)); }},
    {"garbageWithWal",
     [](const fs::path& file) {
       storetest::writeBytes(file, garbage(8, 4096));
       // Another seed than the main file's, so mixing up the two files would show in the byte
       // comparison.
       storetest::writeBytes(file.string() + "-wal", garbage(9, 4152));
     }},
    {"truncated",
     [](const fs::path& file) {
       {
         // The block closes the store before the file is cut, so the rows are in the main file and
         // not in a WAL. The 400 keys alone take over 14,000 bytes, so the lost half held real
         // data.
         auto store = KeyValueStore::open(file);
         for (int i = 0; i < 400; ++i) {
           store->setInt("progress.track" + std::to_string(i) + ".bestLapMilliseconds", i);
         }
       }
       fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"foreignTable",
     [](const fs::path& file) { RawDatabase(file).exec("CREATE TABLE scores(name, points)"); }},
    {"keysOutOfOrder",
     // Found by the store's fuzzer: the table's rows out of key order pass
     // SQLite's quick check, and a value written then read back the old one.
     [](const fs::path& file) {
       fs::copy_file(fs::path(NEON_SOURCE_DIR) / "tests/data/store/keys-out-of-order.db", file);
     }},
    {"entriesWithOtherColumns",
     [](const fs::path& file) {
       RawDatabase raw(file);
       // The table has the right name but no type column. Its believable coins row must not be
       // read either: the test expects an empty store.
       raw.exec("CREATE TABLE entries(key TEXT PRIMARY KEY, value)");
       raw.exec("INSERT INTO entries VALUES('coins', 5)");
     }},
};

class DamagedSave : public testing::TestWithParam<Damage> {};

TEST_P(DamagedSave, IsSetAsideUntouchedAndAFreshSaveWorks) {
  TempFolder folder;
  const fs::path file = folder.path() / "profile" / "save.db";
  fs::create_directories(file.parent_path());
  GetParam().apply(file);
  // Both files are read before the open, which moves them away and puts a fresh save at the same
  // path.
  const std::string damagedBytes = storetest::readBytes(file);
  const fs::path wal = file.string() + "-wal";
  const bool hadWal = fs::exists(wal);
  const std::string walBytes = hadWal ? storetest::readBytes(wal) : "";

  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    ASSERT_TRUE(store->persistent());
    EXPECT_THAT(store->entries(), IsEmpty());
    store->setInt("coins", 50);
  }

  const std::vector<fs::path> copies = storetest::setAsideCopies(file);
  // The list counts main files only: a WAL set aside with its save does not make it two.
  ASSERT_THAT(copies, SizeIs(1));
  EXPECT_TRUE(std::regex_match(copies[0].filename().string(), std::regex(R"(save\.db\.corrupt-\d{8}-\d{6})")))
      << copies[0];
  EXPECT_EQ(storetest::readBytes(copies[0]), damagedBytes);
  if (hadWal) {
    // SQLite looks for a WAL under the database's name plus "-wal", so the WAL has to move along
    // with the copy and take its new name.
    EXPECT_EQ(storetest::readBytes(copies[0].string() + "-wal"), walBytes);
  }
  ASSERT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(errors.lines[0], HasSubstr(file.string()));
  EXPECT_THAT(errors.lines[0], HasSubstr(copies[0].string()));

  ErrorLog reopenErrors;
  // A second open must find a sound save: no new line, and the 50 read from disk.
  auto reopened = KeyValueStore::open(file, reopenErrors.sink());
  EXPECT_THAT(reopenErrors.lines, IsEmpty());
  EXPECT_EQ(reopened->getInt("coins", 0), 50);
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, DamagedSave, testing::ValuesIn(kDamages),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyValueStore, ASecondDamagedSaveNeverReplacesTheFirstSetAsideCopy) {
  TempFolder folder;
  const fs::path file = folder.path() / "save.db";
  const std::string first = garbage(1, 5000);
  const std::string second = garbage(2, 5000);
  storetest::writeBytes(file, first);
  // The returned store is a temporary that closes at the end of the statement, so the next write
  // replaces a file nobody holds open. The two opens follow each other at once, so the stamps in
  // the copies' names may be equal, and still both contents must survive.
  KeyValueStore::open(file);
  storetest::writeBytes(file, second);
  KeyValueStore::open(file);

  std::vector<std::string> contents;
  for (const fs::path& copy : storetest::setAsideCopies(file)) {
    contents.push_back(storetest::readBytes(copy));
  }
  EXPECT_THAT(contents, testing::UnorderedElementsAre(first, second));
}

// Rows of an older save that this build cannot read are damage (a newer build would have raised
// the schema): one line, they read as absent, and the next write of each key replaces it.
TEST(KeyValueStore, RowsWithUnknownTypesOrOutOfRangeValuesReadAsAbsentUntilWrittenAgain) {
  TempFolder folder;
  const fs::path file = folder.path() / "save.db";
  {
    RawDatabase raw(file);
    raw.exec("CREATE TABLE entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID");
    // Type 0 is an int and type 1 a float. Only coins and volume can be read. The other five have
    // an unknown type 2, an int of 2^32, text under an int type, a number beyond a float's range,
    // and a type that is text, which SQLite keeps even in an INTEGER column.
    raw.exec(
        "INSERT INTO entries VALUES ('coins', 0, 250), ('volume', 1, 0.5), ('name', 2, 'Ace'), "
        "('big', 0, 4294967296), ('text', 0, 'x'), ('huge', 1, 1e300), ('typeless', 'a', 1)");
  }
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  EXPECT_EQ(store->getInt("coins", 0), 250);
  EXPECT_EQ(store->getFloat("volume", 0.0f), 0.5f);
  EXPECT_EQ(store->entries().size(), 2u);
  EXPECT_FALSE(store->hasKey("name"));
  ASSERT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(errors.lines[0], HasSubstr("5 rows"));
  EXPECT_THAT(errors.lines[0], HasSubstr("until the game saves a new value there"));
  EXPECT_EQ(errors.levels[0], engine::LogLevel::Warning) << "the game plays on as expected";
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());

  store->setInt("name", 3);
  // The unreadable row counts as absent, so 5 is compared with the default 0 and written. Compared
  // with the stored 4294967296, the raise would have changed nothing.
  store->raiseInt("big", 5);
  store->setFloat("text", 1.0f);
  EXPECT_THAT(errors.lines, SizeIs(1)) << testing::PrintToString(errors.lines);
  store.reset();
  RawDatabase raw(file);
  // The key is the primary key, so the three writes replaced their rows and added none: two good,
  // three rewritten, two still damaged.
  EXPECT_EQ(raw.count("SELECT count(*) FROM entries"), 7);
  EXPECT_EQ(raw.count("SELECT count(*) FROM entries WHERE key = 'typeless' AND type = 'a'"), 1)
      << "a damaged row that nothing writes stays as it is";
  ErrorLog again;
  auto reopened = KeyValueStore::open(file, again.sink());
  EXPECT_EQ(reopened->getInt("name", 0), 3);
  EXPECT_EQ(reopened->getInt("big", 0), 5);
  EXPECT_EQ(reopened->getFloat("text", 0.0f), 1.0f);
  // Of the five damaged rows, three were rewritten, which leaves huge and typeless.
  ASSERT_THAT(again.lines, SizeIs(1));
  EXPECT_THAT(again.lines[0], HasSubstr("2 rows of"));
}

TEST(KeyValueStore, RunsInMemoryWithOneErrorWhenNoFileCanBeMade) {
  TempFolder folder;
  // A plain file stands where the folder should be, so neither the folder nor the save in it can
  // be made.
  storetest::writeBytes(folder.path() / "notAFolder", "x");
  const fs::path file = folder.path() / "notAFolder" / "save.db";
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  EXPECT_FALSE(store->persistent());
  ASSERT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(errors.lines[0], HasSubstr(file.string()));
  store->setInt("coins", 9);
  // With no file to write to, saving must keep the value and add no second line.
  store->save();
  EXPECT_EQ(store->getInt("coins", 0), 9);
  EXPECT_THAT(errors.lines, SizeIs(1));
  EXPECT_EQ(storetest::readBytes(folder.path() / "notAFolder"), "x");
}

// Another connection holding the write lock makes every write fail, like a broken disk would.
TEST(KeyValueStore, FailedWritesLogOnceStayCachedAndAreRetriedOnSave) {
  TempFolder folder;
  const fs::path file = folder.path() / "save.db";
  // Declared before the store so that it is destroyed after it and can still take lines while the
  // store closes.
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  // Written before the lock is taken, so that the delete below has a row on disk to remove.
  store->setInt("coins", 1);
  {
    RawDatabase blocker(file);
    // Takes SQLite's write lock at once, without writing anything. Readers of a WAL database are
    // not held up by it.
    blocker.exec("BEGIN IMMEDIATE");
    for (int volume = 2; volume <= 6; ++volume) store->setInt("volume", volume);
    store->deleteKey("coins");
    EXPECT_EQ(store->getInt("volume", 0), 6);
    ASSERT_THAT(errors.lines, SizeIs(2));  // one for the writes, one for the delete
    EXPECT_THAT(errors.lines[0], HasSubstr("\"volume\""));
    blocker.exec("ROLLBACK");
  }
  // The lock is gone, so this has to write the last volume and also carry out the delete that
  // failed.
  store->save();
  EXPECT_THAT(errors.lines, SizeIs(2));

  // The first store would answer from its cache, so a second one is opened to show what reached
  // the disk.
  auto reader = KeyValueStore::open(file);
  EXPECT_EQ(reader->getInt("volume", 0), 6);
  EXPECT_FALSE(reader->hasKey("coins"));
}

TEST(KeyValueStore, RepeatsOfOneWriteErrorAreLoggedAtPowersOfTen) {
  TempFolder folder;
  const fs::path file = folder.path() / "save.db";
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  RawDatabase blocker(file);
  blocker.exec("BEGIN IMMEDIATE");
  // Twelve failures spread over three keys, four for each. The tenth is only reached when failures
  // are counted across keys, so a line per key would fail here. The first failure gives one line
  // and the tenth the second.
  for (int i = 0; i < 12; ++i) store->setInt("slider" + std::to_string(i % 3), i);
  ASSERT_THAT(errors.lines, SizeIs(2));
  EXPECT_THAT(errors.lines[1], HasSubstr("repeated 10 times"));
  blocker.exec("ROLLBACK");
}

}  // namespace
