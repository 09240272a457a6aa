// Every key the game keeps in the store: the progress here, the player's
// settings with the settings (game/settings/PlayerSettings.h). The strings
// are the saved format: changing one loses players' progress.
#pragma once

#include "game/settings/PlayerSettings.h"

#include <string>

namespace game::keys {

inline constexpr const char* kMaxLevel = "maxLevel";
inline constexpr const char* kHardUnlocked = "hardUnlocked";
inline constexpr const char* kReviewed = "reviewed";
inline constexpr const char* kIntro = "intro";

// "datacubes-" + "hard-" in hard mode + the 0-based level index.
inline std::string dataCubes(int levelIndex, bool hardmode) {
  return std::string("datacubes-") + (hardmode ? "hard-" : "") + std::to_string(levelIndex);
}

}  // namespace game::keys
