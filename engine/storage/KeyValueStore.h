// The player's saved progress and settings: string keys (compared byte for byte, any bytes
// allowed) mapped to 32-bit ints or floats. Reads come from an in-memory copy; every write goes
// straight to a SQLite file in its own transaction (WAL, synchronous=NORMAL), so a value survives
// the game being killed right after the call returns, and a power cut never leaves half a save.
// Several copies of the game may use one file at once; best values go through raiseInt(), which
// SQLite decides against the file itself, so no copy lowers what another one saved.
// Only damaged contents are set aside, as "<name>.corrupt-<UTC yyyymmdd-hhmmss>", and a fresh
// file started. A file that cannot be written now (full disk, read-only folder, a lock, missing
// permission) is left as it is: its values are loaded when they can be read, the run goes on in
// memory, and the writes are tried again later (on a later write, save() and closing). A row this
// build cannot read (unknown type, value out of range) in a file of this build's schema is damage:
// its key reads as absent and the next write of the key replaces it. Any build that stores a new
// kind of row raises the schema version, so a file of a newer schema is read but never written.
// Each of these problems is one line to the report sink, and so is a file that can be written
// again after a failure.
// Depends on engine/storage/StoreDatabase (SQLite, hidden there).
// Not thread-safe by design: call it from the main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/RepeatedErrorFilter.h"
#include "engine/storage/StoreEntry.h"

namespace engine {

namespace storage {
class StoreDatabase;
}

class KeyValueStore {
 public:
  // Receives one line per problem (an error, or a warning when the game plays on as the player
  // would expect) and one, at information level, when a file that could not be written can be
  // written again. Must outlive the store: closing can still report.
  using ReportSink = std::function<void(LogLevel level, const std::string& line)>;
  // Called after each setInt/setFloat ("setInt"/"setFloat", the new value), raiseInt that raised
  // the value ("raiseInt", the value held afterwards), deleteKey ("deleteKey", null) and save
  // ("save", empty key, null), whether or not the disk accepted it.
  using WriteObserver =
      std::function<void(const char* operation, const std::string& key, const StoreEntry* valueOrNull)>;

  // Opens `file`, creating its folders and the file as needed. Never throws.
  static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file, ReportSink report = {});
  // Loads `file` without creating, changing or setting aside anything, or one line saying why it
  // cannot (a missing file included). Writes stay in memory.
  static std::unique_ptr<KeyValueStore> openReadOnly(const std::filesystem::path& file,
                                                     ReportSink report = {});
  // Why a save at `file` can never be opened on this system (its path is too long for SQLite and
  // cannot be shortened here), or empty. Its folder must exist. For refusing a folder at start.
  static std::string pathProblem(const std::filesystem::path& file);
  // No file at all: for tests and headless runs.
  static std::unique_ptr<KeyValueStore> inMemory();

  // Syncs the file and closes it.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A write whose disk write fails still takes effect for this run; the disk write is tried again
  // by the next write that succeeds, by save() and on closing. Writing the value a key already
  // holds does not touch the disk.
  void setInt(const std::string& key, int32_t value);
  // Keeps the best: when the int this copy holds (`defaultValue` when absent or a float) is lower
  // than `value`, stores max(value, what the file holds now) and reads that back. A row of this
  // schema that is not an int this build can read counts as absent.
  void raiseInt(const std::string& key, int32_t value, int32_t defaultValue = 0);
  void setFloat(const std::string& key, float value);
  void deleteKey(const std::string& key);

  // `defaultValue` when the key is absent or holds the other type.
  int32_t getInt(const std::string& key, int32_t defaultValue) const;
  float getFloat(const std::string& key, float defaultValue) const;
  bool hasKey(const std::string& key) const;

  // Tries failed writes again (reopening the file if it could not be written before), then copies
  // the WAL into the file and syncs it. Cheap when nothing changed; call it at natural pauses.
  void save();

  // Every key, sorted bytewise by key (for --print-store).
  std::vector<StoreEntry> entries() const;

  void setWriteObserver(WriteObserver observer);

  // False when the values live in memory only.
  bool persistent() const;
  // The file asked for in open(); empty for inMemory().
  const std::filesystem::path& file() const;

 private:
  struct Value {
    StoreValueType type;
    int32_t intValue;
    float floatValue;
  };

  KeyValueStore(std::filesystem::path file, ReportSink report,
                std::unique_ptr<storage::StoreDatabase> database);

  // Caches `value`; true when the file needs writing (changed, or behind from a failed write).
  bool remember(const std::string& key, const Value& value);
  bool isPending(const std::string& key) const;
  // Tries failed writes again and syncs the file.
  void flush();
  // Brings the file up to `key`'s cached state (its value, or absent), now or later. With
  // `raiseFrom` the write is a raise whose absent row counts as that value.
  void persist(const std::string& key, std::optional<int32_t> raiseFrom, const char* operation);
  // One attempt; true when the file took it (or kept a row it may not replace).
  bool write(const std::string& key, std::optional<int32_t> raiseFrom, const char* operation);
  void writePending();
  // Opens the file again after it could not be written; quietly does nothing if it still cannot.
  void reopen(bool now);
  void reportKept(const std::string& key);
  // One problem line at error level.
  void reportError(const std::string& line) const;
  void notify(const char* operation, const std::string& key, const Value* value) const;

  std::filesystem::path file_;
  ReportSink report_;
  std::unique_ptr<storage::StoreDatabase> database_;
  std::unordered_map<std::string, Value> values_;
  // Keys whose last disk write failed, so the file is behind the cache for them; a value means
  // the write is a raise (from that absent value), none that the cached state is written as is.
  std::unordered_map<std::string, std::optional<int32_t>> pending_;
  // Keys whose row in the file this build may not replace (a newer build raised the schema while
  // this one ran): they live in memory.
  std::unordered_set<std::string> kept_;
  // Whether a file that could not be written at open is tried again, and when next.
  bool reopenable_ = false;
  std::chrono::steady_clock::time_point nextReopen_;
  storage::RepeatedErrorFilter writeErrors_;
  WriteObserver observer_;
};

}  // namespace engine
