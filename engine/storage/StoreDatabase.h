// The SQLite file behind KeyValueStore: checks and loads it on open, then writes single values,
// each in its own transaction, through statements prepared once. One table,
//   entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID,
// in WAL mode with synchronous=NORMAL: a returned write survives the game being killed, and
// SQLite's atomic commit keeps a power cut from leaving half a save. Several copies of the game
// may share one file: WAL lets them read while one writes, and every write is a single statement
// whose conditions are checked by SQLite against the row as it is on disk, not as this copy last
// saw it. The file carries a schema version (PRAGMA user_version); extra tables, columns and
// indexes are tolerated, and a file of a newer version is read but never written.
// SQLite stays in the .cpp. Not thread-safe: the main thread owns it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/StoreEntry.h"

namespace engine::storage {

// The layout this build writes. A file with a higher user_version came from a newer build. A build
// that stores a new kind of row (a new type code, another meaning of a value) raises it, so rows
// this build cannot read in a file of this version are damage, not a newer build's data.
inline constexpr int kStoreSchemaVersion = 1;

class StoreDatabase {
 public:
  enum class OpenStatus {
    Opened,       // `database` is ready, `entries` holds the saved values
    ReadOnly,     // the file is fine but cannot be written now; `entries` loaded, no `database`
    Unusable,     // the file's contents are damaged or not a save at all: set it aside
    Unavailable,  // the file cannot be read now (permissions, I/O, a folder in its place): leave it
    Missing,      // read() only: there is no file
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::unique_ptr<StoreDatabase> database;
    std::vector<StoreEntry> entries;
    // Rows this build cannot read (unknown type, value out of range). Damage in a file of this
    // schema, which the next write of the key replaces; a newer build's in one of a newer schema,
    // which this build never writes (`newerSchema`).
    std::vector<std::string> keptKeys;
    std::size_t skippedRows = 0;  // keptKeys plus rows whose key is not even text
    std::string problem;          // why, when not Opened
    // ReadOnly because a newer build owns the layout: writing would risk its data.
    bool newerSchema = false;
  };

  // Opens `file` for writing, creating it when absent. Never throws.
  static OpenResult open(const std::filesystem::path& file);
  // Loads `file` without creating, changing or locking it out for anyone. Never throws.
  static OpenResult read(const std::filesystem::path& file);

  // Closing lets SQLite fold the WAL back into the file.
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  struct WriteResult {
    std::string error;  // SQLite's reason when the write failed
    // The row on disk is one this build cannot read, so it was left as it is.
    bool kept = false;
  };
  WriteResult putInt(const std::string& key, int32_t value);
  WriteResult putFloat(const std::string& key, float value);  // NaN is stored as NULL
  WriteResult erase(const std::string& key);

  struct RaiseResult {
    std::string error;
    bool kept = false;
    std::optional<int32_t> stored;  // the int on disk after the write; none when absent or kept
  };
  // Stores `value` unless the row on disk already holds an int at least as high (an absent row
  // counting as `absentValue`); decided inside SQLite, so another copy's higher value stands.
  RaiseResult raiseInt(const std::string& key, int32_t value, int32_t absentValue);

  // How long a write waits for another copy of the game to let go of the file. Short in play, so
  // a frame never stalls for long; longer at calm moments and on closing, so nothing is left over.
  void setLockWait(int milliseconds);

  // Copies the WAL into the file, syncs it and empties the WAL. Another copy of the game reading
  // at that moment is not an error: the values are safe in the WAL, and the next call catches up.
  std::string checkpoint();

 private:
  struct Impl;
  // One attempt at open(); `busy` when another connection was in the way.
  static OpenResult tryOpen(const std::filesystem::path& file, bool& busy);
  explicit StoreDatabase(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::storage
