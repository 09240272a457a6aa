#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "engine/storage/LogQuote.h"
#include "engine/storage/SetAsideFile.h"
#include "engine/storage/StoreDatabase.h"

namespace engine {

namespace fs = std::filesystem;
using storage::StoreDatabase;

namespace {

const char* const kMemoryOnly = "; progress is kept in memory only for this run";

uint32_t floatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, ErrorSink errors, std::unique_ptr<StoreDatabase> database)
    : file_(std::move(file)), errors_(std::move(errors)), database_(std::move(database)) {}

// The observer is not told: whoever set it may already be gone.
KeyValueStore::~KeyValueStore() {
  flush();
}

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, {}, nullptr));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file, ErrorSink errors) {
  using Status = StoreDatabase::OpenStatus;
  const std::string name = storage::quoteForLog(file.string());
  std::string problemLine;
  StoreDatabase::OpenResult opened;

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    problemLine = "cannot create the folder for " + name + " (" + ec.message() + ")" + kMemoryOnly;
  } else {
    opened = StoreDatabase::open(file);
  }

  if (opened.status == Status::Unusable) {
    const std::string problem = opened.problem;
    const storage::SetAsideResult aside = storage::setAsideFile(file, std::chrono::system_clock::now());
    if (!aside.moved) {
      problemLine = name + " is not a usable save (" + problem + ") and could not be moved aside (" +
                    aside.error + ")" + kMemoryOnly;
      opened = {};
    } else {
      opened = StoreDatabase::open(file);
      problemLine = name + " is not a usable save (" + problem + "); moved it to " +
                    storage::quoteForLog(aside.newPath.string()) +
                    (opened.status == Status::Opened
                         ? std::string(" and started a new save")
                         : " but cannot start a new save (" + opened.problem + ")" + kMemoryOnly);
    }
  } else if (opened.status == Status::Unavailable && problemLine.empty()) {
    problemLine = "cannot open " + name + " (" + opened.problem + ")" + kMemoryOnly;
  } else if (opened.status == Status::ReadOnly) {
    problemLine = name + " is read-only; loaded its values" + kMemoryOnly;
  }
  if (!problemLine.empty() && errors) errors("store: " + problemLine);
  if (opened.skippedRows > 0 && errors) {
    errors("store: skipped " + std::to_string(opened.skippedRows) + " rows of " + name +
           " with an unknown type or an out-of-range value (first key " +
           storage::quoteForLog(opened.firstSkippedKey) + "); they stay in the file");
  }

  std::unique_ptr<KeyValueStore> store(
      new KeyValueStore(file, std::move(errors), std::move(opened.database)));
  store->values_.reserve(opened.entries.size());
  for (StoreEntry& entry : opened.entries) {
    store->values_.emplace(std::move(entry.key), Value{entry.type, entry.intValue, entry.floatValue});
  }
  return store;
}

void KeyValueStore::setInt(const std::string& key, int32_t value) {
  const Value next{StoreValueType::Int, value, 0.0f};
  if (remember(key, next)) persist(key, &next, "setInt");
  notify("setInt", key, &next);
}

void KeyValueStore::setFloat(const std::string& key, float value) {
  const Value next{StoreValueType::Float, 0, value};
  if (remember(key, next)) persist(key, &next, "setFloat");
  notify("setFloat", key, &next);
}

void KeyValueStore::deleteKey(const std::string& key) {
  const bool existed = values_.erase(key) > 0;
  if (existed || isUnsaved(key)) persist(key, nullptr, "deleteKey");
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
  flush();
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
  if (!database_) return;
  // persist() edits unsaved_, so walk a copy.
  const std::vector<std::string> retry(unsaved_.begin(), unsaved_.end());
  for (const std::string& key : retry) {
    const auto found = values_.find(key);
    persist(key, found == values_.end() ? nullptr : &found->second, "save");
  }
  const std::string error = database_->checkpoint();
  if (!error.empty()) {
    writeErrors_.report("sync|" + error,
                        "store: could not sync " + storage::quoteForLog(file_.string()) + " (" + error + ")",
                        errors_);
  }
}

bool KeyValueStore::remember(const std::string& key, const Value& value) {
  const auto [slot, inserted] = values_.try_emplace(key, value);
  if (inserted) return true;
  const bool same = slot->second.type == value.type && slot->second.intValue == value.intValue &&
                    floatBits(slot->second.floatValue) == floatBits(value.floatValue);
  slot->second = value;
  return !same || isUnsaved(key);
}

bool KeyValueStore::isUnsaved(const std::string& key) const {
  return !unsaved_.empty() && unsaved_.count(key) > 0;
}

void KeyValueStore::persist(const std::string& key, const Value* value, const char* operation) {
  if (!database_) return;
  std::string error;
  if (!value) {
    error = database_->erase(key);
  } else if (value->type == StoreValueType::Int) {
    error = database_->putInt(key, value->intValue);
  } else {
    error = database_->putFloat(key, value->floatValue);
  }
  if (error.empty()) {
    if (!unsaved_.empty()) unsaved_.erase(key);
    return;
  }
  unsaved_.insert(key);
  // The key stays out of the kind so a failing disk counts as one repeated error, not one per key.
  writeErrors_.report(std::string(operation) + "|" + error,
                      "store: could not write " + storage::quoteForLog(key) + " to " +
                          storage::quoteForLog(file_.string()) + " (" + error +
                          "); keeping it in memory and retrying on the next save",
                      errors_);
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
