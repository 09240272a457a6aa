// levels.json, the level list and the looks of its groups of ten, next to
// three real level files it may name.
#include "fuzz/FuzzFolder.h"
#include "game/level/LevelFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Copies three level files into the scratch folder once, before any input, so a fuzzed list can
// name files that exist; each run then rewrites levels.json beside them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto levels = fuzz::scratchFolder() / "levels";
  std::filesystem::create_directories(levels);
  for (const char* name : {"level01.json", "level02.json", "level03.json"})
    std::filesystem::copy_file(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/handmade" / name,
                               levels / name, std::filesystem::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto levelsDir = fuzz::scratchFolder() / "levels";
  fuzz::writeFile(levelsDir / "levels.json", data, size);
  std::string error;
  const auto levels = game::loadLevelList(levelsDir, &error);
  if (levels.has_value() != error.empty()) __builtin_trap();
  // Both loads share this string, so a message left by a rejected list could trip the check below.
  error.clear();
  // Looks are tried even after a rejected list, with 3, the number of copied levels, as the count.
  const auto looks = game::loadLevelLooks(levelsDir, levels ? levels->size() : 3, &error);
  if (looks.has_value() != error.empty()) __builtin_trap();
  return 0;
}
