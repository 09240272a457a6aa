// Moves a damaged save out of the way without destroying it, so a fresh one can take its place
// and the old bytes stay around for a bug report or a manual rescue. SQLite's side files
// (-wal, -shm, -journal) move along with it: left behind, SQLite would discard or replay them
// against the new file. Depends on std::filesystem only.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace engine::storage {

// "yyyymmdd-hhmmss" in UTC, so names sort by time and do not depend on the phone's time zone.
std::string utcStamp(std::chrono::system_clock::time_point time);

struct SetAsideResult {
  bool moved = false;
  std::filesystem::path newPath;  // set when moved
  std::string error;              // set when not moved
};

// Renames `file` to "<file>.corrupt-<utcStamp(now)>" (adding "-2", "-3"... if that name is
// taken, never replacing an existing file), then its side files to the new name plus their suffix.
SetAsideResult setAsideFile(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

}  // namespace engine::storage
