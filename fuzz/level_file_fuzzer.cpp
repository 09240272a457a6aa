// A level file (assets/levels/levelNN.json) as a player might edit it.
#include "game/level/LevelFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto level =
      game::parseLevel(std::string(reinterpret_cast<const char*>(data), size), "level.json", &error);
  // Either a level or one line saying why not.
  if (level.has_value() == error.empty()) return 0;
  __builtin_trap();
}
