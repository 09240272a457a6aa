// The player's saved progress and settings: string keys (compared byte for byte, any bytes
// allowed) mapped to 32-bit ints or floats. Reads come from an in-memory copy; every write goes
// straight to a SQLite file in its own transaction (WAL, synchronous=NORMAL), so a value survives
// the game being killed right after the call returns, and a power cut never leaves half a save.
// A damaged, foreign or unreadable file is set aside as "<name>.corrupt-<UTC yyyymmdd-hhmmss>"
// and a fresh one started; rows a newer build may have written (unknown type, value out of
// range) are skipped with one error line and left in the file. When no file can be used the
// store keeps working in memory for the rest of the run.
// Depends on engine/storage/StoreDatabase (SQLite, hidden there).
// Not thread-safe by design: call it from the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/storage/RepeatedErrorFilter.h"
#include "engine/storage/StoreEntry.h"

namespace engine {

namespace storage {
class StoreDatabase;
}

class KeyValueStore {
 public:
  // Receives one line per problem. Must outlive the store: closing can still report.
  using ErrorSink = std::function<void(const std::string& line)>;
  // Called after each setInt/setFloat ("setInt"/"setFloat", the new value), deleteKey
  // ("deleteKey", null) and save ("save", empty key, null), whether or not the disk accepted it.
  using WriteObserver =
      std::function<void(const char* operation, const std::string& key, const StoreEntry* valueOrNull)>;

  // Opens `file`, creating its folders and the file as needed. Never throws.
  static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file, ErrorSink errors = {});
  // No file at all: for tests and headless runs.
  static std::unique_ptr<KeyValueStore> inMemory();

  // Syncs the file and closes it.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A write whose disk write fails still takes effect for this run; the disk write is retried by
  // the next save(). Writing the value a key already holds does not touch the disk.
  void setInt(const std::string& key, int32_t value);
  void setFloat(const std::string& key, float value);
  void deleteKey(const std::string& key);

  // `defaultValue` when the key is absent or holds the other type.
  int32_t getInt(const std::string& key, int32_t defaultValue) const;
  float getFloat(const std::string& key, float defaultValue) const;
  bool hasKey(const std::string& key) const;

  // Retries failed writes, then copies the WAL into the file and syncs it. Cheap when nothing
  // changed; call it at natural pauses (race end, leaving a menu).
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

  KeyValueStore(std::filesystem::path file, ErrorSink errors,
                std::unique_ptr<storage::StoreDatabase> database);

  // Caches `value`; true when the file needs writing (changed, or behind from a failed write).
  bool remember(const std::string& key, const Value& value);
  bool isUnsaved(const std::string& key) const;
  // Retries failed writes and syncs the file.
  void flush();
  // Writes `key`'s cached state (its value, or null for absent) to the file.
  void persist(const std::string& key, const Value* value, const char* operation);
  void notify(const char* operation, const std::string& key, const Value* value) const;

  std::filesystem::path file_;
  ErrorSink errors_;
  std::unique_ptr<storage::StoreDatabase> database_;
  std::unordered_map<std::string, Value> values_;
  // Keys whose last disk write failed, so the file is behind the cache for them.
  std::unordered_set<std::string> unsaved_;
  storage::RepeatedErrorFilter writeErrors_;
  WriteObserver observer_;
};

}  // namespace engine
