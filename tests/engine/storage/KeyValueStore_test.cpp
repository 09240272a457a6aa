/*
 * Checks the key-value store from the outside: what it holds while open, what a later open of the
 * same file finds, and what the write observer is told. The file tests each take a fresh temporary
 * folder, write through one store and read back through another, so a value that lived only in
 * memory would be caught. The round-trip test writes and checks from the same table of keys and
 * values. The last two tests use an in-memory store and no file.
 */
#include "engine/storage/KeyValueStore.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestFiles.h"

namespace {

using engine::KeyValueStore;
using engine::StoreEntry;
using engine::StoreValueType;
using storetest::TempFolder;

// Copies out the raw bits so that floats can be compared exactly. With ==, -0.0f equals 0.0f and a
// lost sign would pass; their bits, 0x80000000 and 0, differ.
uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// One row of the table. The type says which value field counts; the other is filler, neither
// written nor checked.
struct RoundTrip {
  std::string key;
  StoreValueType type;
  int32_t intValue;
  float floatValue;
};

std::vector<RoundTrip> roundTrips() {
  using Limits = std::numeric_limits<float>;
  // Keys must stay distinct, because the test expects one stored entry per row. The two keys with
  // a NUL inside pass their length (10 and 9 bytes): built from a plain literal, both would stop
  // at the NUL and become "nul".
  return {
      {"int.min", StoreValueType::Int, INT32_MIN, 0},
      {"int.max", StoreValueType::Int, INT32_MAX, 0},
      {"int.zero", StoreValueType::Int, 0, 0},
      {"int.minusOne", StoreValueType::Int, -1, 0},
      {"float.negativeZero", StoreValueType::Float, 0, -0.0f},
      {"float.smallestDenormal", StoreValueType::Float, 0, Limits::denorm_min()},
      {"float.denormal", StoreValueType::Float, 0, -FLT_MIN / 3.0f},
      {"float.max", StoreValueType::Float, 0, FLT_MAX},
      {"float.lowest", StoreValueType::Float, 0, -FLT_MAX},
      {"float.infinity", StoreValueType::Float, 0, Limits::infinity()},
      {"float.minusInfinity", StoreValueType::Float, 0, -Limits::infinity()},
      {"float.third", StoreValueType::Float, 0, 1.0f / 3.0f},
      {"float.nan", StoreValueType::Float, 0, Limits::quiet_NaN()},
      {"", StoreValueType::Int, 11, 0},
      {" ", StoreValueType::Int, 12, 0},
      {"key", StoreValueType::Int, 13, 0},
      {"Key", StoreValueType::Int, 14, 0},
      {"key ", StoreValueType::Int, 15, 0},
      {"say \"hi\" it's", StoreValueType::Int, 16, 0},
      {"'); DROP TABLE entries; --", StoreValueType::Int, 17, 0},
      {"na\xc3\xafve \xf0\x9f\x8f\x81 \xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", StoreValueType::Float, 0, 2.5f},
      {std::string("nul\0inside", 10), StoreValueType::Int, 18, 0},
      {std::string("nul\0other", 9), StoreValueType::Int, 19, 0},
      {"\xff\xfe not utf-8 \x80", StoreValueType::Int, 20, 0},
      {"line\nbreak\ttab", StoreValueType::Int, 21, 0},
      {std::string(2000, 'k'), StoreValueType::Int, 22, 0},
  };
}

// The defaults 777 and 7.0f appear in no row, so a getter that falls back to its default fails
// here. The ASSERT leaves only this helper; the caller goes on to the next row.
void expectHolds(const KeyValueStore& store, const RoundTrip& expected) {
  SCOPED_TRACE(testing::PrintToString(expected.key));
  ASSERT_TRUE(store.hasKey(expected.key));
  if (expected.type == StoreValueType::Int) {
    EXPECT_EQ(store.getInt(expected.key, 777), expected.intValue);
  } else if (std::isnan(expected.floatValue)) {
    // NaN is unequal to itself, so only its being NaN is checked, not its payload bits.
    EXPECT_TRUE(std::isnan(store.getFloat(expected.key, 7.0f)));
  } else {
    EXPECT_EQ(bitsOf(store.getFloat(expected.key, 7.0f)), bitsOf(expected.floatValue));
  }
}

TEST(KeyValueStore, ValuesAndOddKeysRoundTripThroughTheFileBitExactly) {
  TempFolder folder;
  const auto file = folder.path() / "save.db";
  const auto cases = roundTrips();
  {
    // The inner block drops this store before the file is opened again, so the second half reads
    // what the file kept.
    auto store = KeyValueStore::open(file);
    ASSERT_TRUE(store->persistent());
    for (const RoundTrip& c : cases) {
      if (c.type == StoreValueType::Int) {
        store->setInt(c.key, c.intValue);
      } else {
        store->setFloat(c.key, c.floatValue);
      }
    }
    // Checking before the reopen tells a wrong value in the open store from one lost on the way
    // through the file.
    for (const RoundTrip& c : cases) expectHolds(*store, c);
  }
  // Declared before the reopened store so that it outlives the sink that refers to it.
  std::vector<std::string> errors;
  auto reopened =
      KeyValueStore::open(file, [&](engine::LogLevel, const std::string& e) { errors.push_back(e); });
  EXPECT_THAT(errors, testing::IsEmpty());
  for (const RoundTrip& c : cases) expectHolds(*reopened, c);

  const std::vector<StoreEntry> listed = reopened->entries();
  ASSERT_EQ(listed.size(), cases.size());
  // Strictly less, so this checks byte order and the absence of duplicates together: "Key" comes
  // before "key", and "key" before "key ".
  for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LT(listed[i - 1].key, listed[i].key);
}

TEST(KeyValueStore, GetGivesTheDefaultWhenAbsentOrStoredAsTheOtherType) {
  TempFolder folder;
  const auto file = folder.path() / "save.db";
  {
    auto store = KeyValueStore::open(file);
    store->setInt("laps", 3);
    store->setFloat("volume", 0.5f);
    store->setInt("switched", 9);
    // The second set replaces the type as well as the value: after reopening, the int getter gives
    // its default -1 and the float getter 1.5.
    store->setFloat("switched", 1.5f);
    EXPECT_EQ(store->getInt("missing", 42), 42);
    EXPECT_EQ(store->getFloat("missing", 4.5f), 4.5f);
    // There is no conversion between types: the stored int 3 must not come back as 3.0f.
    EXPECT_EQ(store->getFloat("laps", 7.0f), 7.0f);
    EXPECT_EQ(store->getInt("volume", 9), 9);
    EXPECT_FALSE(store->hasKey("missing"));
  }
  auto reopened = KeyValueStore::open(file);
  EXPECT_EQ(reopened->getInt("laps", 0), 3);
  EXPECT_EQ(reopened->getFloat("laps", 7.0f), 7.0f);
  EXPECT_EQ(reopened->getInt("switched", -1), -1);
  EXPECT_EQ(reopened->getFloat("switched", 0.0f), 1.5f);
}

TEST(KeyValueStore, DeletedKeysStayDeletedAfterReopening) {
  TempFolder folder;
  const auto file = folder.path() / "save.db";
  {
    auto store = KeyValueStore::open(file);
    store->setInt("coins", 100);
    store->setInt("gems", 5);
    store->deleteKey("coins");
    // Deleting a key that was never set must do no harm and leave no entry; the count of 1 below
    // is "gems" alone.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_EQ(store->getInt("coins", -1), -1);
  }
  auto reopened = KeyValueStore::open(file);
  EXPECT_FALSE(reopened->hasKey("coins"));
  EXPECT_EQ(reopened->getInt("gems", 0), 5);
  EXPECT_EQ(reopened->entries().size(), 1u);
}

// Another connection opening the file mid-run proves each write reached SQLite when the call
// returned, not at save() or close.
TEST(KeyValueStore, EachWriteIsInTheFileBeforeTheCallReturns) {
  TempFolder folder;
  const auto file = folder.path() / "save.db";
  auto store = KeyValueStore::open(file);
  store->setInt("coins", 10);
  store->setFloat("volume", 0.75f);
  store->setInt("coins", 11);
  // Each open here is a temporary that goes away at the end of its statement, while the first
  // store stays open throughout. Reading 11 rather than 10 shows that the overwrite arrived too.
  EXPECT_EQ(KeyValueStore::open(file)->getInt("coins", 0), 11);
  EXPECT_EQ(KeyValueStore::open(file)->getFloat("volume", 0.0f), 0.75f);
  store->deleteKey("coins");
  EXPECT_FALSE(KeyValueStore::open(file)->hasKey("coins"));
}

TEST(KeyValueStore, ObserverSeesEveryWriteDeleteAndSave) {
  auto store = KeyValueStore::inMemory();
  std::vector<std::string> seen;
  store->setWriteObserver([&](const char* operation, const std::string& key, const StoreEntry* value) {
    std::string line = std::string(operation) + " " + key;
    // Deletes and saves pass a null entry, so the pointer is tested before it is read.
    if (!value) {
      line += " null";
    } else if (value->type == StoreValueType::Int) {
      line += " int " + std::to_string(value->intValue) + " key=" + value->key;
    } else {
      line += " float " + std::to_string(value->floatValue) + " key=" + value->key;
    }
    seen.push_back(line);
  });
  // The same value set twice is expected twice: the observer hears calls, not changes. A save
  // comes with an empty key, hence the two spaces in "save  null".
  store->setInt("laps", 3);
  store->setInt("laps", 3);
  store->setFloat("volume", 0.5f);
  store->deleteKey("laps");
  store->save();
  EXPECT_THAT(seen, testing::ElementsAre("setInt laps int 3 key=laps", "setInt laps int 3 key=laps",
                                         "setFloat volume float 0.500000 key=volume", "deleteKey laps null",
                                         "save  null"));
}

TEST(KeyValueStore, InMemoryStoreKeepsValuesForTheRun) {
  auto store = KeyValueStore::inMemory();
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->file().empty());
  store->setInt("coins", 7);
  // With no file behind it, save() must still be callable and must leave the values in place.
  store->save();
  EXPECT_EQ(store->getInt("coins", 0), 7);
}

}  // namespace
