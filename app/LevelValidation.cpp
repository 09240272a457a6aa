#include "app/LevelValidation.h"

#include "app/ForkedJobs.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/path/BezierPath.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/scenes/GameSession.h"
#include "game/vehicle/Autopilot.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarControls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace app {

const std::vector<Driver>& validationDrivers() {
  // A person sees the road a reaction time late and, on keys or a touch
  // screen's halves, steers all or nothing. Every level takes a quick player
  // on keys; the first ten, for learning, a slow one as well.
  static const std::vector<Driver> drivers = {
      {"autopilot", {}, 0},
      {"keys 0.2 s", game::autopilot::humanWithReaction(0.2f, true, kHumanLookAhead), 0},
      {"keys 0.3 s", game::autopilot::humanWithReaction(0.3f, true, kHumanLookAhead), 10},
  };
  return drivers;
}

double timeLimitFor(const game::LevelData& level) {
  auto path = engine::BezierPath::build(level.roadPoints);
  const double length = path ? path->length() : 1000.0;
  // Driving the road at the minimum speed takes length / minSpeed; a clean
  // run is faster, and a couple of respawns still fit.
  return 10.0 + 2.5 * length / std::max(1.0f, level.minSpeed);
}

bool LevelRun::tooShort() const {
  return completed && seconds < kShortestLevel;
}

bool LevelRun::passed() const {
  return completed && !tooShort() && secondsToRest >= 0.0;
}

namespace {

// After the portal the car's slow-down must end with the speed reading
// exactly zero, or the routine that waits for it never finishes. Returns the
// game seconds that took, or a negative value when it did not happen within
// kRestLimit.
double driveToRest(game::GameSession& session, const game::Car& car) {
  const engine::Time& time = session.services().time;
  const double portal = time.time;
  while (time.time - portal < kRestLimit) {
    if (!car.rigidbody) return -1.0;
    if (car.rigidbody->speed() == 0.0f) return time.time - portal;
    session.frame();
  }
  return -1.0;
}

// One drive of the validation: a level and who drives it.
struct Drive {
  std::size_t level;   // index into the level list
  std::size_t driver;  // index into validationDrivers()
};

// What a drive's worker hands back: the run's figures (the level's number
// and name are the parent's to fill in).
struct DriveAnswer {
  int completed;
  int cubes;
  int totalCubes;
  int respawns;
  double seconds;
  double secondsToRest;
};

std::string toAnswer(const LevelRun& run) {
  const DriveAnswer answer{run.completed ? 1 : 0, run.cubes,   run.totalCubes,
                           run.respawns,          run.seconds, run.secondsToRest};
  return std::string(reinterpret_cast<const char*>(&answer), sizeof answer);
}

// A drive whose worker did not answer counts as failed.
LevelRun fromAnswer(const std::optional<std::string>& bytes, int number, const std::string& name) {
  LevelRun run;
  run.number = number;
  run.name = name;
  DriveAnswer answer{};
  if (!bytes || bytes->size() != sizeof answer) return run;
  std::memcpy(&answer, bytes->data(), sizeof answer);
  run.completed = answer.completed != 0;
  run.cubes = answer.cubes;
  run.totalCubes = answer.totalCubes;
  run.respawns = answer.respawns;
  run.seconds = answer.seconds;
  run.secondsToRest = answer.secondsToRest;
  return run;
}

// Worker processes for the validation: one a processor this process may use,
// at most eight (past that the drives are too few to share out).
constexpr int kMostValidationWorkers = 8;

}  // namespace

LevelRun driveLevel(const game::LevelData& level, const game::LevelLook& look, int number, bool hard,
                    const game::autopilot::Human& human) {
  LevelRun run;
  run.number = number;
  run.name = level.name;

  auto store = engine::KeyValueStore::inMemory();
  auto trace = engine::Trace::inMemory();
  game::SessionConfig config;
  config.scene.levels = {level};
  config.scene.looks = {look};
  config.scene.startMenu = false;
  config.scene.autopilot = true;
  config.hardmode = hard;
  config.store = store.get();
  config.trace = trace.get();
  {
    // The same platform and bindings as a headless run, with nobody at the
    // keys: the autopilot steers.
    engine::HeadlessPlatform platform({1280, 720});
    engine::InputSystem input(game::defaultInputBindings());
    game::GameSession session(std::move(config));
    session.usePlatform(platform, input);
    session.start();
    const engine::Time& time = session.services().time;
    const double limit = timeLimitFor(level);
    game::Car* car = session.parts().car.car;
    if (car)
      if (auto* pilot = car->gameObject().getComponent<game::Autopilot>()) pilot->driveAs(human);
    while (time.time < limit) {
      session.frame();
      if (car && car->levelEnded) {
        run.completed = true;
        break;
      }
    }
    run.seconds = time.time;
    run.cubes = game::DataCube::numberCollected;
    game::MapManager* map = session.parts().map;
    if (map && !map->levels.empty()) run.totalCubes = map->levels[0]->getCubesNumber();
    if (run.completed && car) run.secondsToRest = driveToRest(session, *car);
  }
  for (const auto& text : trace->memoryLines()) {
    const auto line = nlohmann::json::parse(text);
    if (line["kind"] == "progression" && line["status"] == "fail") ++run.respawns;
  }
  return run;
}

int validateLevels(const Options& options) {
  std::string error;
  const auto assets = findAssetsFolder(options);
  if (std::string problem = assetsFolderProblem(assets); !problem.empty()) {
    engine::Log::error(problem);
    return assetsFolderGiven(options) ? 2 : 1;
  }
  const auto levelsDir = assets / "levels";
  const auto levels = game::loadLevelList(levelsDir, &error);
  if (!levels) {
    engine::Log::error(error);
    return 1;
  }
  const auto looks = game::loadLevelLooks(levelsDir, levels->size(), &error);
  if (!looks) {
    engine::Log::error(error);
    return 1;
  }
  const auto& drivers = validationDrivers();
  std::printf("Validating %zu levels in %s mode\n", levels->size(), options.hard ? "hard" : "normal");
  std::printf("%5s  %-12s %10s %8s %9s %8s", "level", "name", "time", "cubes", "respawns", "to rest");
  for (std::size_t d = 1; d < drivers.size(); ++d) std::printf(" %14s", drivers[d].name);
  std::printf("\n");
  const auto wallStart = std::chrono::steady_clock::now();
  // Every drive is a fresh session of its own, so the drives run in worker
  // processes, each single-threaded and deterministic; the rows below are
  // printed from their answers in the level order.
  std::vector<Drive> drives;
  std::vector<std::vector<std::size_t>> drivesOf(levels->size(), std::vector<std::size_t>(drivers.size(), 0));
  for (std::size_t i = 0; i < levels->size(); ++i)
    for (std::size_t d = 0; d < drivers.size(); ++d)
      if (d == 0 || drivers[d].covers(static_cast<int>(i) + 1)) {
        drivesOf[i][d] = drives.size();
        drives.push_back({i, d});
      }
  const int workers = std::min(availableProcessors(), kMostValidationWorkers);
  const auto answers = runForkedJobs(drives.size(), workers, [&](std::size_t j) {
    const Drive& drive = drives[j];
    return toAnswer(driveLevel((*levels)[drive.level], (*looks)[drive.level / 10],
                               static_cast<int>(drive.level) + 1, options.hard, drivers[drive.driver].human));
  });
  int lost = 0;
  auto runOf = [&](std::size_t i, std::size_t d) {
    const std::size_t j = drivesOf[i][d];
    if (!answers[j]) ++lost;
    return fromAnswer(answers[j], static_cast<int>(i) + 1, (*levels)[i].name);
  };
  int completed = 0;
  int allCubes = 0;
  int rested = 0;
  int tooShort = 0;
  int passed = 0;
  std::vector<int> driverPassed(drivers.size(), 0);
  std::vector<int> driverCovered(drivers.size(), 0);
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const LevelRun run = runOf(i, 0);
    if (run.completed) ++completed;
    if (run.completed && run.cubes == run.totalCubes) ++allCubes;
    if (run.completed && run.secondsToRest >= 0.0) ++rested;
    if (run.tooShort()) ++tooShort;
    bool levelPassed = run.passed();
    char time[32];
    char toRest[32] = "-";
    if (run.completed) {
      std::snprintf(time, sizeof time, run.tooShort() ? "SHORT %.1f s" : "%.1f s", run.seconds);
      if (run.secondsToRest >= 0.0)
        std::snprintf(toRest, sizeof toRest, "%.1f s", run.secondsToRest);
      else
        std::snprintf(toRest, sizeof toRest, "MOVING");
    } else {
      std::snprintf(time, sizeof time, "FAILED");
    }
    std::printf("%5d  %-12s %10s %4d/%-3d %9d %8s", run.number, run.name.c_str(), time, run.cubes,
                run.totalCubes, run.respawns, toRest);
    for (std::size_t d = 1; d < drivers.size(); ++d) {
      char cell[32] = "-";
      if (drivers[d].covers(number)) {
        const LevelRun human = runOf(i, d);
        ++driverCovered[d];
        if (human.passedClean()) {
          ++driverPassed[d];
          std::snprintf(cell, sizeof cell, "%.1f s", human.seconds);
        } else {
          levelPassed = false;
          if (!human.completed || human.respawns > 0)
            std::snprintf(cell, sizeof cell, "FAILED, %d off", human.respawns);
          else
            std::snprintf(cell, sizeof cell, human.tooShort() ? "SHORT" : "MOVING");
        }
      }
      std::printf(" %14s", cell);
    }
    std::printf("\n");
    if (levelPassed) ++passed;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const int total = static_cast<int>(levels->size());
  std::printf(
      "%d of %d levels completed (%d with every cube, %d with the car at rest after the portal) in %.2f s, "
      "%.1f levels per second\n",
      completed, total, allCubes, rested, wall, wall > 0 ? total / wall : 0.0);
  for (std::size_t d = 1; d < drivers.size(); ++d)
    std::printf("%s (reaction %.1f s, %s steering): %d of %d levels\n", drivers[d].name,
                drivers[d].human.reactionDelay, drivers[d].human.keys ? "key" : "analogue", driverPassed[d],
                driverCovered[d]);
  if (lost > 0) std::printf("%d drives failed because their worker process ended without an answer\n", lost);
  if (tooShort > 0)
    std::printf(
        "%d levels end sooner than %.0f s from the spawn point: move the portal further along the road\n",
        tooShort, kShortestLevel);
  return passed == total ? 0 : 1;
}

}  // namespace app
