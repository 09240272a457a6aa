// Drives every level headless with the autopilot and real physics, from the
// spawn point to the portal and on until the car is at rest, then again with
// the autopilot's human mode as a player's hands would, and reports a row per
// level.
#pragma once

#include "app/CommandLine.h"
#include "game/level/LevelFile.h"
#include "game/vehicle/Autopilot.h"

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
  // Passed without leaving the road: what the human drivers must do, since a
  // run after a respawn replays the same road from the same spawn.
  bool passedClean() const { return passed() && respawns == 0; }
};

// How long the slow-down after the portal may take.
constexpr double kRestLimit = 5.0;
// The least game time from the spawn point to the portal: the shortest
// level the game ships takes about twice that.
constexpr double kShortestLevel = 10.0;

// The farthest ahead along the road a person aims: about the stretch the
// follow camera shows sharply in front of the car, a second at top speed.
constexpr float kHumanLookAhead = 40.0f;

// Who drives a level in the validation: the autopilot itself, and the
// autopilot's human mode as a player's hands steer (Autopilot.h). A level
// passes when every driver that covers it passes it.
struct Driver {
  const char* name;
  game::autopilot::Human human;
  int lastLevel;  // the driver covers levels 1 to this one; 0: every level
  bool covers(int number) const { return lastLevel == 0 || number <= lastLevel; }
};
const std::vector<Driver>& validationDrivers();

// Gives up on a level after this much game time.
double timeLimitFor(const game::LevelData& level);

// Drives one level alone in a fresh scene with the look of its group, with
// the autopilot in the given human mode (by default the plain autopilot).
LevelRun driveLevel(const game::LevelData& level, const game::LevelLook& look, int number, bool hard,
                    const game::autopilot::Human& human = {});

// `neonroad --validate-levels [--hard]`: exit status 1 when a level cannot be
// completed by one of its drivers within its time limit, ends sooner than
// kShortestLevel, or the car does not come to rest after it.
int validateLevels(const Options& options);

}  // namespace app
