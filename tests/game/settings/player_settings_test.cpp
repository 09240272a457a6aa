#include "game/settings/PlayerSettings.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using game::PlayerSettings;

TEST(PlayerSettings, AnEmptyStoreGivesFullVolumesAndTheVhsOn) {
  const auto store = engine::KeyValueStore::inMemory();
  engine::LogCapture log;
  const PlayerSettings read = PlayerSettings::read(*store);
  EXPECT_EQ(read.masterVolume, 1.0f);
  EXPECT_EQ(read.musicVolume, 1.0f);
  EXPECT_TRUE(read.vhs);
  EXPECT_TRUE(log.errors().empty());
}

// What is stored is read back, under the saved keys, and a second store
// given the same three writes reads the same.
TEST(PlayerSettings, StoredSettingsReadBackUnderTheirSavedKeys) {
  struct Case {
    float master, music;
    bool vhs;
  };
  for (const Case c : {Case{0.3f, 0.6f, false}, Case{0.0f, 1.0f, true}, Case{1.0f, 0.0f, false}}) {
    const auto store = engine::KeyValueStore::inMemory();
    game::storeMasterVolume(*store, c.master);
    game::storeMusicVolume(*store, c.music);
    game::storeVhs(*store, c.vhs);
    EXPECT_EQ(store->getFloat("masterVolume", -1.0f), c.master);
    EXPECT_EQ(store->getFloat("maxMusicVolume", -1.0f), c.music);
    EXPECT_EQ(store->getInt("vhs", -1), c.vhs ? 1 : 0);
    const PlayerSettings read = PlayerSettings::read(*store);
    EXPECT_EQ(read.masterVolume, c.master);
    EXPECT_EQ(read.musicVolume, c.music);
    EXPECT_EQ(read.vhs, c.vhs);
  }
}

// A broken or older save: only a stored 1 is the VHS on; a volume outside
// 0..1 plays clamped and one that is not a number plays at the default,
// each with one line, and the store keeps what it held.
TEST(PlayerSettings, ABrokenSaveIsPlayedSafelyAndLeftAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float stored;
    int vhs;
    float played;
    bool on;
  };
  for (const Case c : {Case{1.5f, 2, 1.0f, false}, Case{-0.5f, -1, 0.0f, false}, Case{nan, 0, 1.0f, false},
                       Case{0.5f, 1, 0.5f, true}}) {
    const auto store = engine::KeyValueStore::inMemory();
    store->setFloat("masterVolume", c.stored);
    store->setFloat("maxMusicVolume", c.stored);
    store->setInt("vhs", c.vhs);
    engine::LogCapture log;
    const PlayerSettings read = PlayerSettings::read(*store);
    EXPECT_EQ(read.masterVolume, c.played) << c.stored;
    EXPECT_EQ(read.musicVolume, c.played) << c.stored;
    EXPECT_EQ(read.vhs, c.on) << c.vhs;
    EXPECT_EQ(log.errors().size(), c.played == c.stored ? 0u : 2u) << c.stored;
    const float kept = store->getFloat("masterVolume", 0.25f);
    EXPECT_TRUE(std::isnan(c.stored) ? std::isnan(kept) : kept == c.stored);
  }
}

}  // namespace
