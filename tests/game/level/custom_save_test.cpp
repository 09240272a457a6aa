/*
 * Checks that the static save functions pass reads, writes and deletes to the store they were
 * given, and that without one they log an error and return defaults.
 */
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/CustomSave.h"

#include <gtest/gtest.h>

namespace {

using game::CustomSave;

TEST(CustomSave, ForwardsEveryOperationToTheStore) {
  auto store = engine::KeyValueStore::inMemory();
  // Only a raw pointer is handed over; the test keeps ownership and must detach the store before
  // it is destroyed, as the last line does.
  CustomSave::useStore(store.get());
  CustomSave::SetInt("maxLevel", 7);
  CustomSave::SetFloat("masterVolume", 0.5f);
  EXPECT_EQ(store->getInt("maxLevel", 0), 7);
  EXPECT_EQ(CustomSave::GetInt("maxLevel", 0), 7);
  EXPECT_EQ(CustomSave::GetFloat("masterVolume", 1.0f), 0.5f);
  EXPECT_EQ(CustomSave::GetInt("datacubes-0", 3), 3) << "absent keys read the default";
  EXPECT_TRUE(CustomSave::HasKey("maxLevel"));
  CustomSave::DeleteKey("maxLevel");
  EXPECT_FALSE(store->hasKey("maxLevel"));
  CustomSave::useStore(nullptr);
}

TEST(CustomSave, WithoutAStoreItSaysSoAndReadsDefaults) {
  CustomSave::useStore(nullptr);
  engine::LogCapture capture;
  CustomSave::SetInt("maxLevel", 7);
  EXPECT_EQ(CustomSave::GetInt("maxLevel", 2), 2);
  EXPECT_FALSE(CustomSave::HasKey("maxLevel"));
  EXPECT_FALSE(capture.errors().empty());
}

}  // namespace
