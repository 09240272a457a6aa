// The SQLite file behind KeyValueStore: checks and loads it on open, then writes single values,
// each in its own transaction, through statements prepared once. One table,
//   entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID,
// in WAL mode with synchronous=NORMAL: a returned write survives the game being killed, and
// SQLite's atomic commit keeps a power cut from leaving half a save. SQLite stays in the .cpp.
// Not thread-safe: the main thread owns it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/StoreEntry.h"

namespace engine::storage {

class StoreDatabase {
 public:
  enum class OpenStatus {
    Opened,       // `database` is ready, `entries` holds the saved values
    ReadOnly,     // the file is fine but cannot be written; `entries` loaded, no `database`
    Unusable,     // the file exists but is damaged, not ours or unreadable: set it aside
    Unavailable,  // no file can be made here, or it is locked by someone else: leave it alone
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::unique_ptr<StoreDatabase> database;
    std::vector<StoreEntry> entries;
    // Rows with an unknown type or a value out of range are skipped and left in the file, since
    // a newer build of the game may have written them. These describe what was skipped.
    std::size_t skippedRows = 0;
    std::string firstSkippedKey;
    std::string problem;  // why, when not Opened
  };

  static OpenResult open(const std::filesystem::path& file);

  // Closing lets SQLite fold the WAL back into the file.
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Each returns an empty string on success, else SQLite's reason.
  std::string putInt(const std::string& key, int32_t value);
  std::string putFloat(const std::string& key, float value);  // NaN is stored as NULL
  std::string erase(const std::string& key);
  std::string checkpoint();  // copies the WAL into the file, syncs it and empties the WAL

 private:
  struct Impl;
  explicit StoreDatabase(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::storage
