// A saved value of the other type than the game writes under its key is named once at the start.
#include "engine/storage/KeyValueStore.h"
#include "game/level/SaveCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case: the key, whether a float or an int is stored under it, and whether the check should
// complain.
struct Saved {
  const char* key;
  bool asFloat;
  bool mistyped;
};

// The level, cube and flag keys expect an int, the two volumes a float, so each group is tried
// with the wrong type and some keys with the right one as well. The cube keys near the end have no
// index, a leading zero or a letter, and must be passed over because they do not match the exact
// form the game writes.
const Saved kSaved[] = {
    {"maxLevel", false, false},
    {"maxLevel", true, true},
    {"datacubes-3", true, true},
    {"datacubes-hard-12", true, true},
    {"datacubes-hard-12", false, false},
    {"masterVolume", false, true},
    {"maxMusicVolume", false, true},
    {"masterVolume", true, false},
    {"vhs", true, true},
    {"intro", true, true},
    {"hardUnlocked", true, false},  // only its presence counts
    {"reviewed", true, false},
    {"datacubes-", true, false},  // not a key the game writes
    {"datacubes-03", true, false},
    {"datacubes-x", true, false},
    {"somethingElse", true, false},
};

TEST(SaveCheck, NamesAValueOfTheOtherTypeThanTheGameWritesThere) {
  for (const Saved& saved : kSaved) {
    auto store = engine::KeyValueStore::inMemory();
    // A correctly typed entry sits beside the one under test, so the count in the message must
    // stay at 1 and not cover everything stored.
    store->setInt("datacubes-0", 3);
    if (saved.asFloat) {
      store->setFloat(saved.key, 2.0f);
    } else {
      store->setInt(saved.key, 2);
    }
    const std::string line = game::mistypedSaveLine(*store);
    if (saved.mistyped) {
      // Checks the singular wording together with the quoted key, so a message that names another
      // entry fails.
      EXPECT_NE(line.find(std::string("1 saved value has the wrong type (\"") + saved.key + "\""),
                std::string::npos)
          << saved.key << ": " << line;
    } else {
      EXPECT_EQ(line, "") << saved.key << (saved.asFloat ? " as a float" : " as an int");
    }
  }
}

TEST(SaveCheck, OneLineForManyNamingTheFirst) {
  auto store = engine::KeyValueStore::inMemory();
  // Stored before datacubes-0, yet the message must name datacubes-0, so the first one named does
  // not depend on the order of writing. The total of three is made of two floats under int keys
  // and one int under a float key.
  store->setFloat("datacubes-1", 1.0f);
  store->setFloat("datacubes-0", 1.0f);
  store->setInt("masterVolume", 1);
  const std::string line = game::mistypedSaveLine(*store);
  EXPECT_NE(line.find("3 saved values have the wrong type (\"datacubes-0\" holds a decimal number where the "
                      "game keeps an integer)"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("they read as the default"), std::string::npos);
}

}  // namespace
