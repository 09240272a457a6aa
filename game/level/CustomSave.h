// The key-value store under the game's own name. The operations forward
// unchanged to the store the application opened (useStore). It is offered,
// not relied on: the game's own code reads and writes the store directly.
#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

class CustomSave : public engine::Component {
 public:
  static void useStore(engine::KeyValueStore* store);

  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
};

}  // namespace game
