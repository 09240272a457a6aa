/*
 * Reads the stored player settings into values that can be played, and writes each one back under
 * its key. Repair happens only on reading: the store functions write a volume exactly as given, so
 * a bad one is caught at the next read.
 */
#include "game/settings/PlayerSettings.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

float playableVolume(const char* what, float value, float fallback) {
  // Must come before the range test: comparisons with NaN are false, so it would pass as in range.
  if (std::isnan(value)) {
    engine::Log::error(std::string("The ") + what + " is not a number; playing at " +
                       std::to_string(fallback) + " instead.");
    return fallback;
  }
  if (value < 0.0f || value > 1.0f) {
    // 1.5 becomes 1 and -0.2 becomes 0; infinities land on the nearer end too.
    const float held = std::clamp(value, 0.0f, 1.0f);
    engine::Log::error(std::string("The ") + what + " " + std::to_string(value) +
                       " is outside 0 to 1; playing at " + std::to_string(held) + ".");
    return held;
  }
  return value;
}

PlayerSettings PlayerSettings::read(const engine::KeyValueStore& store) {
  PlayerSettings settings;
  settings.musicVolume =
      playableVolume("stored music volume", store.getFloat(keys::kMaxMusicVolume, 1.0f), 1.0f);
  settings.masterVolume =
      playableVolume("stored master volume", store.getFloat(keys::kMasterVolume, 1.0f), 1.0f);
  // Anything but a stored 1 (a broken or older save) is off.
  settings.vhs = store.getInt(keys::kVhs, 1) == 1;
  return settings;
}

void storeMasterVolume(engine::KeyValueStore& store, float value) {
  store.setFloat(keys::kMasterVolume, value);
}

void storeMusicVolume(engine::KeyValueStore& store, float value) {
  store.setFloat(keys::kMaxMusicVolume, value);
}

void storeVhs(engine::KeyValueStore& store, bool on) {
  store.setInt(keys::kVhs, on ? 1 : 0);
}

}  // namespace game
