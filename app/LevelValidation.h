// Drives every level headless with the autopilot and real physics, from the
// spawn point to the portal and on until the car is at rest, and reports a
// row per level.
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
  // Game seconds from the portal until the car's speed read exactly 0;
  // negative when it did not within kRestLimit (or the level was not completed).
  double secondsToRest = -1.0;

  // Reached the portal too soon to have been a level (say, a portal on the
  // spawn point).
  bool tooShort() const;
  // Completed, not too short, and the car came to rest after the portal.
  bool passed() const;
};

// How long the slow-down after the portal may take.
constexpr double kRestLimit = 5.0;
// The least game time from the spawn point to the portal: the shortest
// level the game ships takes about twice that.
constexpr double kShortestLevel = 10.0;

// Gives up on a level after this much game time.
double timeLimitFor(const game::LevelData& level);

// Drives one level alone in a fresh scene with the look of its group.
LevelRun driveLevel(const game::LevelData& level, const game::LevelLook& look, int number, bool hard);

// `neonroad --validate-levels [--hard]`: exit status 1 when a level cannot be
// completed within its time limit, ends sooner than kShortestLevel, or the
// car does not come to rest after it.
int validateLevels(const Options& options);

}  // namespace app
