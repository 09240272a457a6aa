// The options the headless benchmarks run the game with: level 1 in direct
// play, the source tree's assets, and a fresh data folder of their own.
#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <string>

inline app::Options headlessLevelOne(const std::filesystem::path& dataDir) {
  std::filesystem::remove_all(dataDir);
  app::Options options;
  options.headless = true;
  options.level = 1;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  return options;
}
