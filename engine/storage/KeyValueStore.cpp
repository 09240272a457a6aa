#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "engine/storage/LogQuote.h"
#include "engine/storage/SetAsideFile.h"
#include "engine/storage/SqliteFileName.h"
#include "engine/storage/StoreDatabase.h"

namespace engine {

namespace fs = std::filesystem;
using storage::StoreDatabase;

namespace {

const char* const kMemoryOnly = "; progress is kept in memory only for this run";
const char* const kUntilWritable = "; progress is kept in memory and saved once the file can be written";
// A file that could not be written at open is tried again no more often than this during play, so
// a slider dragged on a full disk does not re-check the file every frame.
constexpr std::chrono::seconds kReopenInterval{5};

// How long writes wait for another copy of the game holding the file: a frame's worth in play; at
// save(), a calm moment, and on closing, the last chance for what is still unwritten, longer.
constexpr int kPlayLockWaitMs = 50;
constexpr int kCalmLockWaitMs = 500;
constexpr int kClosingLockWaitMs = 2000;

uint32_t floatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Creates the folders, then opens; a folder that cannot be made is the reason given.
StoreDatabase::OpenResult openFile(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    StoreDatabase::OpenResult result;
    result.problem = "cannot create its folder: " + ec.message();
    return result;
  }
  return StoreDatabase::open(file);
}

// Rows this build cannot read: in a file of a newer schema they are that build's and stay; in one
// of this schema they are damage, read as absent and replaced by the next write of their key.
void reportSkipped(const StoreDatabase::OpenResult& opened, const std::string& name, bool willWrite,
                   const KeyValueStore::ReportSink& report) {
  if (opened.skippedRows == 0 || !report) return;
  const bool one = opened.skippedRows == 1;
  const std::string rows = std::to_string(opened.skippedRows) + (one ? " row of " : " rows of ") + name;
  const std::string firstKey =
      storage::quoteForLog(opened.keptKeys.empty() ? std::string() : opened.keptKeys.front());
  if (opened.newerSchema) {
    report(LogLevel::Error, "store: skipped " + rows +
                                " with an unknown type or an out-of-range value (first key " + firstKey +
                                "); " + (one ? "it stays" : "they stay") + " in the file");
    return;
  }
  report(LogLevel::Warning,
         "store: " + rows + (one ? " holds" : " hold") +
             " a value of the wrong type or out of range (first key " + firstKey + "); " +
             (one ? "it reads" : "they read") + " as the default" +
             (willWrite ? std::string(" until the game saves a new value there") : std::string()));
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, ReportSink report, std::unique_ptr<StoreDatabase> database)
    : file_(std::move(file)), report_(std::move(report)), database_(std::move(database)) {}

// The observer is not told: whoever set it may already be gone.
KeyValueStore::~KeyValueStore() {
  if (database_) database_->setLockWait(kClosingLockWaitMs);
  flush();
}

std::string KeyValueStore::pathProblem(const fs::path& file) {
  return storage::SqliteFileName(file).problem();
}

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, {}, nullptr));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file, ReportSink report) {
  using Status = StoreDatabase::OpenStatus;
  const std::string name = storage::quoteForLog(file.string());
  std::string problemLine;
  bool reopenable = true;
  StoreDatabase::OpenResult opened = openFile(file);

  if (opened.status == Status::Unusable) {
    const std::string problem = opened.problem;
    const storage::SetAsideResult aside = storage::setAsideFile(file, std::chrono::system_clock::now());
    if (!aside.moved) {
      problemLine = name + " is not a usable save (" + problem + ") and could not be moved aside (" +
                    aside.error + ")" + kMemoryOnly;
      opened = {};
      reopenable = false;
    } else {
      opened = openFile(file);
      problemLine = name + " is not a usable save (" + problem + "); moved it to " +
                    storage::quoteForLog(aside.newPath.string()) +
                    (opened.status == Status::Opened
                         ? std::string(" and started a new save")
                         : " but cannot start a new save (" + opened.problem + ")" + kUntilWritable);
    }
  } else if (opened.status == Status::Unavailable) {
    problemLine = "cannot open " + name + " (" + opened.problem + ")" + kUntilWritable;
  } else if (opened.status == Status::ReadOnly && opened.newerSchema) {
    problemLine = name + " was saved by a newer version of the game (" + opened.problem +
                  "); loaded what this version can read and will not write to it" + kMemoryOnly;
    reopenable = false;
  } else if (opened.status == Status::ReadOnly) {
    problemLine =
        name + " can be read but not written (" + opened.problem + "); loaded its values" + kUntilWritable;
  }
  if (!problemLine.empty() && report) report(LogLevel::Error, "store: " + problemLine);
  reportSkipped(opened, name, reopenable, report);

  std::unique_ptr<KeyValueStore> store(
      new KeyValueStore(file, std::move(report), std::move(opened.database)));
  store->values_.reserve(opened.entries.size());
  for (StoreEntry& entry : opened.entries) {
    store->values_.emplace(std::move(entry.key), Value{entry.type, entry.intValue, entry.floatValue});
  }
  // The first write of the run may try again at once: a lock or a full disk may be gone by then.
  store->reopenable_ = reopenable && !store->database_;
  store->nextReopen_ = std::chrono::steady_clock::now();
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openReadOnly(const fs::path& file, ReportSink report) {
  using Status = StoreDatabase::OpenStatus;
  const std::string name = storage::quoteForLog(file.string());
  StoreDatabase::OpenResult opened = StoreDatabase::read(file);
  std::string problemLine;
  if (opened.status == Status::Missing) {
    problemLine = "there is no save at " + name;
  } else if (opened.status == Status::Unusable) {
    problemLine = name + " is not a usable save (" + opened.problem + "); left it as it is";
  } else if (opened.status == Status::Unavailable) {
    problemLine = "cannot read " + name + " (" + opened.problem + ")";
  } else if (opened.newerSchema) {
    problemLine = name + " was saved by a newer version of the game (" + opened.problem +
                  "); showing what this version can read";
  }
  if (!problemLine.empty() && report) report(LogLevel::Error, "store: " + problemLine);
  reportSkipped(opened, name, !opened.newerSchema, report);

  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, std::move(report), nullptr));
  for (StoreEntry& entry : opened.entries) {
    store->values_.emplace(std::move(entry.key), Value{entry.type, entry.intValue, entry.floatValue});
  }
  return store;
}

void KeyValueStore::setInt(const std::string& key, int32_t value) {
  const Value next{StoreValueType::Int, value, 0.0f};
  if (remember(key, next)) persist(key, std::nullopt, "setInt");
  notify("setInt", key, &next);
}

void KeyValueStore::raiseInt(const std::string& key, int32_t value, int32_t defaultValue) {
  if (getInt(key, defaultValue) >= value) return;
  values_[key] = Value{StoreValueType::Int, value, 0.0f};
  persist(key, defaultValue, "raiseInt");
  // The file may have held more than asked; the cache now says what it holds.
  const auto held = values_.find(key);
  if (held != values_.end()) notify("raiseInt", key, &held->second);
}

void KeyValueStore::setFloat(const std::string& key, float value) {
  const Value next{StoreValueType::Float, 0, value};
  if (remember(key, next)) persist(key, std::nullopt, "setFloat");
  notify("setFloat", key, &next);
}

void KeyValueStore::deleteKey(const std::string& key) {
  const bool existed = values_.erase(key) > 0;
  if (existed || isPending(key)) persist(key, std::nullopt, "deleteKey");
  notify("deleteKey", key, nullptr);
}

int32_t KeyValueStore::getInt(const std::string& key, int32_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end() || found->second.type != StoreValueType::Int) return defaultValue;
  return found->second.intValue;
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end() || found->second.type != StoreValueType::Float) return defaultValue;
  return found->second.floatValue;
}

bool KeyValueStore::hasKey(const std::string& key) const {
  return values_.count(key) > 0;
}

void KeyValueStore::save() {
  if (database_) database_->setLockWait(kCalmLockWaitMs);
  flush();
  if (database_) database_->setLockWait(kPlayLockWaitMs);
  static const std::string kNoKey;
  notify("save", kNoKey, nullptr);
}

std::vector<StoreEntry> KeyValueStore::entries() const {
  std::vector<StoreEntry> all;
  all.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    all.push_back(StoreEntry{key, value.type, value.intValue, value.floatValue});
  }
  // std::string orders by unsigned bytes, the same order SQLite uses for the keys.
  std::sort(all.begin(), all.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return all;
}

void KeyValueStore::setWriteObserver(WriteObserver observer) {
  observer_ = std::move(observer);
}

bool KeyValueStore::persistent() const {
  return database_ != nullptr;
}

const fs::path& KeyValueStore::file() const {
  return file_;
}

void KeyValueStore::flush() {
  if (!database_) {
    if (!pending_.empty()) reopen(true);
    return;
  }
  writePending();
  const std::string error = database_->checkpoint();
  if (!error.empty()) {
    writeErrors_.report("sync|" + error,
                        "store: could not sync " + storage::quoteForLog(file_.string()) + " (" + error + ")",
                        [this](const std::string& line) { reportError(line); });
  }
}

bool KeyValueStore::remember(const std::string& key, const Value& value) {
  const auto [slot, inserted] = values_.try_emplace(key, value);
  if (inserted) return true;
  const bool same = slot->second.type == value.type && slot->second.intValue == value.intValue &&
                    floatBits(slot->second.floatValue) == floatBits(value.floatValue);
  slot->second = value;
  return !same || isPending(key);
}

bool KeyValueStore::isPending(const std::string& key) const {
  return !pending_.empty() && pending_.count(key) > 0;
}

void KeyValueStore::persist(const std::string& key, std::optional<int32_t> raiseFrom, const char* operation) {
  if (!file_.empty() && kept_.count(key) > 0) {
    reportKept(key);
    return;
  }
  if (!database_) {
    if (file_.empty()) return;
    // A raise after an exact write still has to land exactly: the exact write comes first.
    const auto earlier = pending_.find(key);
    if (earlier != pending_.end() && !earlier->second) raiseFrom.reset();
    pending_[key] = raiseFrom;
    reopen(false);
    return;
  }
  // A disk that takes this write has likely recovered, so the writes it refused before follow.
  if (write(key, raiseFrom, operation) && !pending_.empty()) writePending();
}

bool KeyValueStore::write(const std::string& key, std::optional<int32_t> raiseFrom, const char* operation) {
  const auto found = values_.find(key);
  std::string error;
  bool kept = false;
  if (found == values_.end()) {
    const StoreDatabase::WriteResult result = database_->erase(key);
    error = result.error;
    kept = result.kept;
  } else if (raiseFrom && found->second.type == StoreValueType::Int) {
    const StoreDatabase::RaiseResult result = database_->raiseInt(key, found->second.intValue, *raiseFrom);
    error = result.error;
    kept = result.kept;
    if (error.empty() && result.stored) found->second.intValue = *result.stored;
  } else {
    const Value& value = found->second;
    const StoreDatabase::WriteResult result = value.type == StoreValueType::Int
                                                  ? database_->putInt(key, value.intValue)
                                                  : database_->putFloat(key, value.floatValue);
    error = result.error;
    kept = result.kept;
  }
  if (error.empty()) {
    if (!pending_.empty()) pending_.erase(key);
    if (kept) {
      kept_.insert(key);
      reportKept(key);
    }
    return true;
  }
  const auto earlier = pending_.find(key);
  if (earlier != pending_.end() && !earlier->second) raiseFrom.reset();
  pending_[key] = raiseFrom;
  // The key stays out of the kind so a failing disk counts as one repeated error, not one per key.
  writeErrors_.report(std::string(operation) + "|" + error,
                      "store: could not write " + storage::quoteForLog(key) + " to " +
                          storage::quoteForLog(file_.string()) + " (" + error +
                          "); keeping it in memory and trying again later",
                      [this](const std::string& line) { reportError(line); });
  return false;
}

void KeyValueStore::writePending() {
  // write() edits pending_, so walk a copy; stop at the first refusal, the disk is still not back.
  const std::vector<std::pair<std::string, std::optional<int32_t>>> retry(pending_.begin(), pending_.end());
  for (const auto& [key, raiseFrom] : retry) {
    if (!write(key, raiseFrom, "save")) return;
  }
}

void KeyValueStore::reopen(bool now) {
  if (!reopenable_ || database_) return;
  const auto time = std::chrono::steady_clock::now();
  if (!now && time < nextReopen_) return;
  nextReopen_ = time + kReopenInterval;
  StoreDatabase::OpenResult opened = openFile(file_);
  if (opened.status != StoreDatabase::OpenStatus::Opened) return;

  // The file is the truth for every key this run did not write; another copy may have saved
  // since. Keys written this run keep their value and are written below.
  std::unordered_map<std::string, Value> fresh;
  for (StoreEntry& entry : opened.entries) {
    fresh[std::move(entry.key)] = Value{entry.type, entry.intValue, entry.floatValue};
  }
  auto keepOwn = [&](const std::string& key) {
    const auto own = values_.find(key);
    if (own == values_.end()) {
      fresh.erase(key);
    } else {
      fresh[key] = own->second;
    }
  };
  for (const auto& [key, raiseFrom] : pending_) keepOwn(key);
  for (const std::string& key : kept_) keepOwn(key);
  values_ = std::move(fresh);
  database_ = std::move(opened.database);
  reopenable_ = false;
  // Good news, not a problem: the player has nothing to do.
  if (report_) {
    report_(LogLevel::Info, "store: " + storage::quoteForLog(file_.string()) +
                                " can be written again; saving the progress kept in memory");
  }
  writePending();
}

void KeyValueStore::reportKept(const std::string& key) {
  writeErrors_.report("kept|" + key,
                      "store: left " + storage::quoteForLog(key) + " in " +
                          storage::quoteForLog(file_.string()) +
                          " as it is: a newer version of the game owns it now; the new value lasts for "
                          "this run only",
                      [this](const std::string& line) { reportError(line); });
}

void KeyValueStore::reportError(const std::string& line) const {
  if (report_) report_(LogLevel::Error, line);
}

void KeyValueStore::notify(const char* operation, const std::string& key, const Value* value) const {
  if (!observer_) return;
  if (!value) {
    observer_(operation, key, nullptr);
    return;
  }
  const StoreEntry entry{key, value->type, value->intValue, value->floatValue};
  observer_(operation, key, &entry);
}

}  // namespace engine
