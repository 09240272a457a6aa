// Where the game keeps the player's files (saves, logs) on this platform.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct DataFolderChoice {
  std::filesystem::path path;  // not yet created
  // Empty, or one line for the player: saves do not go to the usual per-user folder (there is
  // no home folder, so they go beside the working folder), or a setting was ignored.
  std::string note;
};

// What the choice rests on, read from the system by defaultDataFolder().
struct DataFolderPlaces {
  const char* xdgDataHome = nullptr;  // $XDG_DATA_HOME, or null when unset
  const char* home = nullptr;         // $HOME, or null when unset
  std::filesystem::path accountHome;  // the user's home in the user database; empty when none
  std::filesystem::path workingFolder;
};

// The XDG base directory rules: $XDG_DATA_HOME/<game> when it is an absolute path (a relative
// one is ignored, with a note); else <home>/.local/share/<game>, the home being $HOME when it is
// an absolute path, else the account's home when that folder exists; else, with a note saying
// where, <working folder>/<game>-data.
DataFolderChoice chooseDataFolder(const char* gameName, const DataFolderPlaces& places);

// The per-user data folder of the game on this system. Desktop Linux and other Unix systems:
// chooseDataFolder() on the environment; Windows: %APPDATA%\<game>.
DataFolderChoice defaultDataFolder(const char* gameName);

}  // namespace engine
