// Two copies of the game on one data folder (a second window, a launcher that starts it twice)
// must neither damage the save nor undo each other's progress.
#ifdef __unix__

#include <sys/wait.h>
#include <unistd.h>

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
using testing::IsEmpty;

using storetest::ErrorLog;

// Starts `copies` processes that wait at one gate, then all open `file` at once and raise
// "maxLevel" to their own number. Each writes the lines it was given to "<file>.lines<n>".
// Returns how many copies could not use the file. A write that met another copy's lock for too
// long is fine as long as it lands later (the values are checked afterwards).
int startAtOnce(const fs::path& file, int copies) {
  int gate[2];
  EXPECT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int copy = 1; copy <= copies; ++copy) {
    const pid_t child = fork();
    if (child == 0) {
      close(gate[1]);
      char go = 0;
      if (read(gate[0], &go, 1) < 0) _exit(3);
      ErrorLog errors;
      bool saved = false;
      {
        auto store = KeyValueStore::open(file, errors.sink());
        saved = store->persistent();
        store->raiseInt("maxLevel", copy);
        store->raiseInt("datacubes-" + std::to_string(copy), copy);
        store->setFloat("masterVolume", 0.5f);
      }
      storetest::writeBytes(file.string() + ".lines" + std::to_string(copy),
                            testing::PrintToString(errors.lines));
      bool onlyRetries = true;
      for (const std::string& line : errors.lines) {
        onlyRetries = onlyRetries && line.find("could not write") != std::string::npos;
      }
      _exit(saved && onlyRetries ? 0 : 1);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // opens the gate for every copy at once
  int troubled = 0;
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++troubled;
  }
  return troubled;
}

TEST(KeyValueStore, CopiesStartedAtOnceOnAnEmptyFolderShareOneSave) {
  constexpr int kCopies = 6;
  for (int round = 0; round < 15; ++round) {
    TempFolder folder;
    const fs::path file = folder.path() / "data" / "store.db";
    const int troubled = startAtOnce(file, kCopies);
    std::string lines;
    for (int copy = 1; copy <= kCopies; ++copy) {
      lines += storetest::readBytes(file.string() + ".lines" + std::to_string(copy)) + "\n";
    }
    ASSERT_EQ(troubled, 0) << "round " << round << ":\n" << lines;
    ASSERT_THAT(storetest::setAsideCopies(file), IsEmpty());
    auto store = KeyValueStore::open(file);
    EXPECT_EQ(store->getInt("maxLevel", 0), kCopies);
    for (int copy = 1; copy <= kCopies; ++copy) {
      EXPECT_EQ(store->getInt("datacubes-" + std::to_string(copy), 0), copy);
    }
  }
}

TEST(KeyValueStore, ABestValueIsNeverLoweredByACopyThatLoadedItEarlier) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  KeyValueStore::open(file)->setInt("maxLevel", 1);
  auto early = KeyValueStore::open(file);
  auto late = KeyValueStore::open(file);
  late->raiseInt("maxLevel", 3);

  early->raiseInt("maxLevel", 2);
  EXPECT_EQ(early->getInt("maxLevel", 0), 3) << "the copy learns the value on disk";
  EXPECT_EQ(KeyValueStore::open(file)->getInt("maxLevel", 0), 3);

  early->raiseInt("maxLevel", 4);
  late->raiseInt("maxLevel", 4);
  EXPECT_EQ(KeyValueStore::open(file)->getInt("maxLevel", 0), 4);
}

TEST(KeyValueStore, RaisingKeepsTheBestAsAReadOfTheDefaultWould) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  auto store = KeyValueStore::open(file);
  std::vector<std::string> seen;
  store->setWriteObserver(
      [&](const char* operation, const std::string& key, const engine::StoreEntry* value) {
        seen.push_back(std::string(operation) + " " + key + " " +
                       (value ? std::to_string(value->intValue) : "-"));
      });
  store->raiseInt("maxLevel", 0);  // no higher than the default: nothing written
  store->raiseInt("datacubes-2", 2);
  store->raiseInt("datacubes-2", 1);
  store->raiseInt("datacubes-2", 2);
  store->raiseInt("lowest", -5, -10);
  EXPECT_FALSE(store->hasKey("maxLevel"));
  EXPECT_THAT(seen, testing::ElementsAre("raiseInt datacubes-2 2", "raiseInt lowest -5"));
  store.reset();
  auto reopened = KeyValueStore::open(file);
  EXPECT_FALSE(reopened->hasKey("maxLevel"));
  EXPECT_EQ(reopened->getInt("datacubes-2", 0), 2);
  EXPECT_EQ(reopened->getInt("lowest", 0), -5);
}

// A raise that could not be written at first is tried again as a raise, never as a plain write
// of what this copy knew back then.
TEST(KeyValueStore, ARaiseTriedAgainLaterStillLowersNothing) {
  TempFolder folder;
  const fs::path file = folder.path() / "store.db";
  ErrorLog errors;
  auto stale = KeyValueStore::open(file, errors.sink());
  {
    RawDatabase blocker(file);
    blocker.exec("BEGIN IMMEDIATE");
    stale->raiseInt("maxLevel", 2);
    blocker.exec("ROLLBACK");
  }
  ASSERT_EQ(errors.lines.size(), 1u);
  KeyValueStore::open(file)->raiseInt("maxLevel", 7);
  stale->save();
  EXPECT_EQ(stale->getInt("maxLevel", 0), 7);
  EXPECT_EQ(KeyValueStore::open(file)->getInt("maxLevel", 0), 7);
}

}  // namespace

#endif  // __unix__
