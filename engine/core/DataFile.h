// Reading the game's data files (levels, screens, input bindings, input
// scripts, shaders, the font): every file goes through here. Only a regular
// file is read, and only up to a size the caller names, so a FIFO in place
// of a file, a device such as /dev/zero or a file that keeps growing gives
// one fault instead of a hang or a process that grows until the kernel stops
// it. A folder is refused the same way.
//
//   DataFile file = readDataFile(assets / "ui/menu.json");
//   if (!file.ok()) Log::error(path.string() + ": " + file.fault);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// What a text data file may hold: far above any the game ships (the largest
// is a few tens of KiB), low enough that parsing one stays quick.
inline constexpr std::uintmax_t kMaxDataFileBytes = 1 << 20;

enum class DataFileFault {
  None,
  CannotOpen,  // missing, or no permission
  NotAFile,    // a folder, a FIFO, a device, a socket
  TooLarge,
  CannotRead,  // opened but the read failed
};

struct DataFile {
  std::string text;  // the file's bytes; empty unless ok()
  DataFileFault kind = DataFileFault::None;
  // Why it was refused, without the file's name ("is a FIFO, not a file").
  std::string fault;
  bool ok() const { return kind == DataFileFault::None; }
};

// `limitName` names the kind of file in the size fault ("a level file").
DataFile readDataFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxDataFileBytes,
                      const char* limitName = "a data file");

}  // namespace engine
