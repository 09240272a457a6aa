// A write that has returned must survive the game dying straight after it: the OS kills apps in
// the background without warning, so no destructor or save() can be counted on.
#ifdef __unix__

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestFiles.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using engine::KeyValueStore;

// _exit skips destructors and exit handlers, and SIGKILL can't be caught, so in neither case does
// the store get to close.
enum class Death { ExitsWithoutClosing, KilledHard };

class StoreAfterCrash : public testing::TestWithParam<Death> {};

TEST_P(StoreAfterCrash, KeepsEveryWriteThatReturned) {
  storetest::TempFolder folder;
  const auto file = folder.path() / "save.db";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = KeyValueStore::open(file);
    store->setInt("coins", 1200);
    store->setFloat("volume", 0.25f);
    // Overwriting one key and deleting another shows that the latest state survives, not just
    // first writes.
    store->setInt("coins", 1250);
    store->deleteKey("volume");
    store->setFloat("sensitivity", 1.75f);
    if (GetParam() == Death::ExitsWithoutClosing) _exit(0);
    // Sent only after the last setter has returned, so the kill can't land in the middle of a
    // write. The child then sleeps until it is killed.
    const char done = 'w';
    if (write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) pause();
  }

  if (GetParam() == Death::KilledHard) {
    char done = 0;
    // Blocks until the child's byte arrives.
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
  }
  int status = 0;
  // Waits for the child to be gone, and its file locks with it, before the save is opened again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);

  std::vector<std::string> errors;
  auto store =
      KeyValueStore::open(file, [&](engine::LogLevel, const std::string& e) { errors.push_back(e); });
  // Opening after the crash has to be quiet as well: leftovers of the dead process are no error.
  EXPECT_THAT(errors, testing::IsEmpty());
  EXPECT_EQ(store->getInt("coins", 0), 1250);
  EXPECT_FALSE(store->hasKey("volume"));
  EXPECT_EQ(store->getFloat("sensitivity", 0.0f), 1.75f);
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, StoreAfterCrash,
                         testing::Values(Death::ExitsWithoutClosing, Death::KilledHard),
                         [](const auto& test) {
                           return test.param == Death::KilledHard ? std::string("KilledHard")
                                                                  : "ExitsWithoutClosing";
                         });

}  // namespace

#endif  // __unix__
