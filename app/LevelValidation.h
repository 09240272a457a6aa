// Drives every level headless with the autopilot and real physics, from the
// spawn point to the portal, and reports a row per level.
#pragma once

#include "app/CommandLine.h"
#include "game/level/LevelFile.h"

#include <string>
#include <vector>

namespace app {

struct LevelRun {
  int number = 0;  // 1-based
  std::string name;
  bool completed = false;
  double seconds = 0.0;  // game time to the portal (or until given up)
  int cubes = 0;
  int totalCubes = 0;
  int respawns = 0;
};

// Gives up on a level after this much game time.
double timeLimitFor(const game::LevelData& level);

// Drives one level alone in a fresh scene with the look of its group.
LevelRun driveLevel(const game::LevelData& level, const game::LevelLook& look, int number, bool hard);

// `neonroad --validate-levels [--hard]`: exit status 1 when a level cannot be
// completed within its time limit.
int validateLevels(const Options& options);

}  // namespace app
