/*
 * Forwards integer, float and key operations to one key-value store, kept as a plain pointer for
 * the whole process. useStore() has to come first: without a store each operation logs an error,
 * writes and deletes do nothing, and reads give the default or false.
 */
#include "game/level/CustomSave.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace game {
namespace {

engine::KeyValueStore* boundStore = nullptr;

engine::KeyValueStore* store() {
  if (!boundStore) engine::Log::error("CustomSave used before a store was opened; nothing is kept");
  return boundStore;
}

}  // namespace

// The store is not owned, so it must outlive its use here; passing null unbinds it.
void CustomSave::useStore(engine::KeyValueStore* s) {
  boundStore = s;
}

void CustomSave::SetInt(const std::string& key, int32_t value) {
  if (auto* s = store()) s->setInt(key, value);
}

int32_t CustomSave::GetInt(const std::string& key, int32_t defaultValue) {
  auto* s = store();
  return s ? s->getInt(key, defaultValue) : defaultValue;
}

void CustomSave::SetFloat(const std::string& key, float value) {
  if (auto* s = store()) s->setFloat(key, value);
}

float CustomSave::GetFloat(const std::string& key, float defaultValue) {
  auto* s = store();
  return s ? s->getFloat(key, defaultValue) : defaultValue;
}

bool CustomSave::HasKey(const std::string& key) {
  auto* s = store();
  return s && s->hasKey(key);
}

void CustomSave::DeleteKey(const std::string& key) {
  if (auto* s = store()) s->deleteKey(key);
}

}  // namespace game
