// A save that cannot be written or read right now (full disk, read-only folder or file, missing
// permission) is the player's progress all the same: it is never set aside, its values are loaded
// when they can be read, and what the run writes reaches the file once it can.
#ifdef __unix__

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FaultyDisk.h"
#include "StoreTestFiles.h"
#include "TestMount.h"
#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using storetest::FaultyDisk;
using storetest::Mount;
using storetest::TempFolder;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

using storetest::ErrorLog;

// The store closes on return, so the file is complete before a test breaks the disk. The values
// must match those in expectGoodSave.
void writeGoodSave(const fs::path& file) {
  auto store = KeyValueStore::open(file);
  store->setInt("maxLevel", 12);
  store->setInt("datacubes-3", 4);
  store->setFloat("masterVolume", 0.75f);
}

void expectGoodSave(const KeyValueStore& store) {
  // The fallbacks differ from the saved values, so a key that was lost fails the check.
  EXPECT_EQ(store.getInt("maxLevel", 0), 12);
  EXPECT_EQ(store.getInt("datacubes-3", 0), 4);
  EXPECT_EQ(store.getFloat("masterVolume", 0.0f), 0.75f);
}

// Sorted because directory iteration has no fixed order. Comparing two listings shows whether
// files were added or removed.
std::vector<std::string> folderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KeyValueStore, AFullDiskAtOpenKeepsTheSaveAndItIsWrittenOnceThereIsRoom) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  writeGoodSave(file);
  const std::string before = storetest::readBytes(file);
  // Stores opened from here on use this disk. It is declared before the store, so the store is
  // destroyed first, as the disk requires.
  FaultyDisk disk;
  disk.full = true;
  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    ASSERT_THAT(errors.lines, SizeIs(1));
    EXPECT_THAT(errors.lines[0], HasSubstr("can be read but not written"));
    EXPECT_FALSE(store->persistent());
    expectGoodSave(*store);
    EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
    // The failed open must leave the file the same byte for byte.
    EXPECT_EQ(storetest::readBytes(file), before);

    disk.full = false;
    store->raiseInt("maxLevel", 13);  // the next write finds room again
    EXPECT_TRUE(store->persistent());
    // Read through a second store while the first is still open, so the value has to be in the
    // file and not just in the first store's memory.
    EXPECT_EQ(KeyValueStore::open(file)->getInt("maxLevel", 0), 13);
  }
  // Counted after the block has closed the store, so a line logged while closing would show up as
  // well.
  ASSERT_THAT(errors.lines, SizeIs(2));
  EXPECT_THAT(errors.lines[1], HasSubstr("can be written again"));
  EXPECT_EQ(errors.levels[0], engine::LogLevel::Error);
  EXPECT_EQ(errors.levels[1], engine::LogLevel::Info) << "good news is no error";
  auto reopened = KeyValueStore::open(file);
  // This key wasn't touched during the run; getting room back must not cost the values that were
  // already saved.
  EXPECT_EQ(reopened->getInt("datacubes-3", 0), 4);
}

TEST(KeyValueStore, WritesRefusedByAFullDiskLandWithTheNextWriteThatFindsRoom) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  writeGoodSave(file);
  FaultyDisk disk;
  ErrorLog errors;
  // Opened while the disk still has room, so here the fault first shows at a write and not at the
  // open.
  auto store = KeyValueStore::open(file, errors.sink());
  disk.full = true;
  store->raiseInt("maxLevel", 20);
  store->setFloat("masterVolume", 0.5f);
  store->raiseInt("datacubes-3", 6);
  // Three keys are refused, but two of the calls are raiseInt and one is setFloat, which makes two
  // lines.
  EXPECT_THAT(errors.lines, SizeIs(2)) << "one line per kind of write, not per key";
  EXPECT_EQ(store->getInt("maxLevel", 0), 20);

  disk.full = false;
  // A write to an unrelated key carries the three refused values to the file with it. It stores 0
  // and is read back with a fallback of 1, so a missing key would be noticed.
  store->setInt("vhs", 0);
  auto reader = KeyValueStore::open(file);
  EXPECT_EQ(reader->getInt("maxLevel", 0), 20);
  EXPECT_EQ(reader->getFloat("masterVolume", 0.0f), 0.5f);
  EXPECT_EQ(reader->getInt("datacubes-3", 0), 6);
  EXPECT_EQ(reader->getInt("vhs", 1), 0);
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
}

TEST(KeyValueStore, ARealFullDiskNeitherSetsTheSaveAsideNorLosesTheRun) {
  TempFolder folder;
  // Declared after the folder and so destroyed before it. Mounting needs rights that many machines
  // don't give, hence the skip below.
  Mount small(folder.path() / "small", "tmpfs", "tmpfs", 0, "size=256k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.reason() << ")";
  const fs::path file = folder.path() / "small" / "store.db";
  writeGoodSave(file);
  const fs::path filler = folder.path() / "small" / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    // Flushing each 4 KiB block sends it to the file system at once, so the loop ends when the
    // space runs out and not when a buffer fills.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  ErrorLog errors;
  auto store = KeyValueStore::open(file, errors.sink());
  ASSERT_THAT(errors.lines, SizeIs(1));
  expectGoodSave(*store);
  store->raiseInt("maxLevel", 14);
  store->setInt("intro", 1);
  // Still the one line from the open: later writes to a disk already reported as full add none.
  EXPECT_THAT(errors.lines, SizeIs(1));
  EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());

  fs::remove(filler);
  // No value is written after the space is freed, so save() alone has to bring the earlier writes
  // to the file.
  store->save();
  ASSERT_TRUE(store->persistent()) << testing::PrintToString(errors.lines);
  auto reader = KeyValueStore::open(file);
  EXPECT_EQ(reader->getInt("maxLevel", 0), 14);
  EXPECT_EQ(reader->getInt("intro", 0), 1);
  EXPECT_EQ(reader->getInt("datacubes-3", 0), 4);
}

TEST(KeyValueStore, AReadOnlyFolderIsLoadedAndPlayedWithoutWriting) {
  TempFolder folder;
  const fs::path writable = folder.path() / "data";
  writeGoodSave(writable / "store.db");
  const fs::path readOnly = folder.path() / "readOnly";
  // Shows the same folder under two paths: the store uses the read-only one, while the test looks
  // at the files through the writable one.
  storetest::ReadOnlyView view(writable, readOnly);
  if (!view.ready()) GTEST_SKIP() << "cannot bind-mount a folder read-only here (" << view.reason() << ")";
  const fs::path file = readOnly / "store.db";
  const std::vector<std::string> before = folderListing(writable);

  ErrorLog errors;
  {
    auto store = KeyValueStore::open(file, errors.sink());
    ASSERT_THAT(errors.lines, SizeIs(1));
    EXPECT_THAT(errors.lines[0], HasSubstr("can be read but not written"));
    expectGoodSave(*store);
    store->raiseInt("maxLevel", 15);
    store->save();
    EXPECT_EQ(store->getInt("maxLevel", 0), 15) << "for this run";
  }
  EXPECT_THAT(errors.lines, SizeIs(1));
  // Neither the open nor the refused writes may leave extra files beside the save.
  EXPECT_EQ(folderListing(writable), before);
  // Still 12 on disk: the raise to 15 lived only in the store's memory and ended with it.
  EXPECT_EQ(KeyValueStore::open(writable / "store.db")->getInt("maxLevel", 0), 12);
}

// A save file the player's account may read but not write, or not read at all: one error line,
// the run plays on its own values, and the file is neither set aside nor changed. Root may write
// and read any file, so there the disk answers as it would for another user.
TEST(KeyValueStore, ASaveFileThatMayNotBeWrittenOrReadIsLeftAsItIs) {
  struct Case {
    const char* what;
    // A pointer to member names the FaultyDisk switch to turn on, so one loop body serves both
    // cases.
    bool FaultyDisk::*faultForRoot;
    fs::perms permissions;  // for any other user
    const char* error;
    bool loadsTheSave;
  };
  const Case cases[] = {
      {"a read-only save file is loaded and played without writing", &FaultyDisk::readOnly,
       fs::perms::owner_read | fs::perms::group_read, "can be read but not written", true},
      {"a save that may not be read is left alone", &FaultyDisk::refuseOpen, fs::perms::none, "cannot open",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path file = folder.path() / "store.db";
    writeGoodSave(file);
    const std::string before = storetest::readBytes(file);
    // Made anew for each case, so a fault from the last one doesn't carry over. For a user other
    // than root its switches stay off and the file's mode does the refusing.
    FaultyDisk disk;
    if (geteuid() == 0) {
      disk.*c.faultForRoot = true;
    } else {
      fs::permissions(file, c.permissions);
    }
    ErrorLog errors;
    {
      auto store = KeyValueStore::open(file, errors.sink());
      ASSERT_THAT(errors.lines, SizeIs(1));
      EXPECT_THAT(errors.lines[0], HasSubstr(c.error));
      if (c.loadsTheSave) {
        expectGoodSave(*store);
      } else {
        // With nothing loaded, the store must at least report that its values won't last.
        EXPECT_FALSE(store->persistent());
      }
      store->setInt("vhs", 0);
      store->raiseInt("maxLevel", 15);
      store->save();
      // The fallback is 1, so reading 0 proves the value was remembered.
      EXPECT_EQ(store->getInt("vhs", 1), 0) << "for this run";
      EXPECT_EQ(store->getInt("maxLevel", 0), 15) << "for this run";
    }
    EXPECT_THAT(errors.lines, SizeIs(1));
    EXPECT_THAT(storetest::setAsideCopies(file), IsEmpty());
    // Gives reading back to the owner; with no permissions at all, the byte comparison below
    // couldn't open the file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(storetest::readBytes(file), before);
  }
}

}  // namespace

#endif  // __unix__
