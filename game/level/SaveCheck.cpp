/*
 * Compares the type of each stored entry with the type the game expects under that key and sums up
 * the mismatches in one line of text. Entries pass through a key lookup first; those it has no
 * type for are skipped, so an unknown key is never reported. The store is only read.
 */
#include "game/level/SaveCheck.h"

#include "engine/storage/KeyValueStore.h"
#include "game/level/SaveKeys.h"

#include <cctype>
#include <optional>

namespace game {
namespace {

// Accepts the digits std::to_string gives for an index from zero up: "0" and "12" pass, while "",
// "07" and "-1" do not.
bool isLevelIndex(const std::string& text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The type the game writes under `key`; none for keys it does not know or whose presence alone
// counts ("hardUnlocked", "reviewed").
std::optional<engine::StoreValueType> typeOf(const std::string& key) {
  using Type = engine::StoreValueType;
  if (key == keys::kMasterVolume || key == keys::kMaxMusicVolume) return Type::Float;
  if (key == keys::kMaxLevel || key == keys::kVhs || key == keys::kIntro) return Type::Int;
  // Either prefix order works: "datacubes-hard-3" cut by the shorter prefix leaves "hard-3", which
  // is no index.
  for (const char* prefix : {"datacubes-hard-", "datacubes-"}) {
    const std::string start(prefix);
    if (key.compare(0, start.size(), start) == 0 && isLevelIndex(key.substr(start.size()))) return Type::Int;
  }
  return std::nullopt;
}

const char* typeName(engine::StoreValueType type) {
  return type == engine::StoreValueType::Int ? "an integer" : "a decimal number";
}

}  // namespace

std::string mistypedSaveLine(const engine::KeyValueStore& store) {
  int count = 0;
  std::string first;
  for (const engine::StoreEntry& entry : store.entries()) {
    const auto wanted = typeOf(entry.key);
    if (!wanted || *wanted == entry.type) continue;
    // The count goes on past the first mismatch, but only that one is described.
    if (count++ == 0) {
      first = "\"" + entry.key + "\" holds " + typeName(entry.type) + " where the game keeps " +
              typeName(*wanted);
    }
  }
  if (count == 0) return {};
  return "store: " + std::to_string(count) + (count == 1 ? " saved value has" : " saved values have") +
         " the wrong type (" + first + "); " + (count == 1 ? "it reads" : "they read") + " as the default" +
         (store.persistent() ? " until the game saves a new value there" : "");
}

}  // namespace game
