// One saved value of the player's progress/settings store: a key and either a 32-bit int or a
// 32-bit float. Shared by KeyValueStore and its SQLite file so neither depends on the other.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class StoreValueType { Int, Float };

// Only the field matching `type` is meaningful; the other one is zero.
struct StoreEntry {
  std::string key;
  StoreValueType type = StoreValueType::Int;
  int32_t intValue = 0;
  float floatValue = 0.0f;
};

}  // namespace engine
