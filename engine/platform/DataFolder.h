// Where the game keeps the player's files (saves, logs) on this platform.
#pragma once

#include <filesystem>

namespace engine {

// The per-user data folder of the game, not yet created. Desktop Linux:
// $XDG_DATA_HOME/neonroad or ~/.local/share/neonroad; Windows: %APPDATA%;
// otherwise a folder beside the working directory.
std::filesystem::path defaultDataFolder(const char* gameName);

}  // namespace engine
