#include "app/LevelValidation.h"

#include "app/GameApp.h"
#include "engine/scene/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/path/BezierPath.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/CustomSave.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/scenes/MainScene.h"
#include "game/services/ProgressionAnalytics.h"
#include "game/vehicle/Car.h"

#include <chrono>
#include <cstdio>

namespace app {

double timeLimitFor(const game::LevelData& level) {
  auto path = engine::BezierPath::build(level.roadPoints);
  const double length = path ? path->length() : 1000.0;
  // Driving the road at the minimum speed takes length / minSpeed; a clean
  // run is faster, and a couple of respawns still fit.
  return 10.0 + 2.5 * length / std::max(1.0f, level.minSpeed);
}

namespace {

// After the portal the car's slow-down must end with the speed reading
// exactly zero, or the routine that waits for it never finishes. Returns the
// game seconds that took, or a negative value when it did not happen within
// kRestLimit.
double driveToRest(engine::Engine& engine, const engine::Time& time) {
  const double portal = time.time;
  while (time.time - portal < kRestLimit) {
    const game::Car* car = game::Car::instance;
    if (!car || !car->rigidbody) return -1.0;
    if (car->rigidbody->speed() == 0.0f) return time.time - portal;
    engine.frame(kHeadlessFrame);
  }
  return -1.0;
}

}  // namespace

LevelRun driveLevel(const game::LevelData& level, const game::LevelLook& look, int number, bool hard) {
  LevelRun run;
  run.number = number;
  run.name = level.name;

  engine::Services services;
  auto store = engine::KeyValueStore::inMemory();
  auto trace = engine::Trace::inMemory();
  services.store = store.get();
  game::MapManager::hardmode = hard;
  game::ProgressionAnalytics::configure(trace.get(), {});
  game::MainSceneSettings settings;
  settings.levels = {level};
  settings.looks = {look};
  settings.startMenu = false;
  settings.autopilot = true;
  {
    engine::Engine engine(services);
    engine.registerScene("Main", [&](engine::Scene& scene) { game::buildMainScene(scene, settings); });
    engine.loadScene("Main");
    const double limit = timeLimitFor(level);
    while (services.time.time < limit) {
      engine.frame(kHeadlessFrame);
      if (game::Car::instance && game::Car::instance->levelEnded) {
        run.completed = true;
        break;
      }
    }
    run.seconds = services.time.time;
    run.cubes = game::DataCube::numberCollected;
    if (game::MapManager::instance && !game::MapManager::instance->levels.empty())
      run.totalCubes = game::MapManager::instance->levels[0]->getCubesNumber();
    if (run.completed) run.secondsToRest = driveToRest(engine, services.time);
  }
  for (const auto& line : trace->memoryLines())
    if (line["kind"] == "progression" && line["status"] == "fail") ++run.respawns;
  game::ProgressionAnalytics::configure(nullptr, {});
  game::MapManager::hardmode = false;
  game::DataCube::numberCollected = 0;
  return run;
}

int validateLevels(const Options& options) {
  std::string error;
  const auto levelsDir = findAssetsFolder(options) / "levels";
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
  std::printf("Validating %zu levels in %s mode\n", levels->size(), options.hard ? "hard" : "normal");
  std::printf("%5s  %-12s %10s %8s %9s %8s\n", "level", "name", "time", "cubes", "respawns", "to rest");
  const auto wallStart = std::chrono::steady_clock::now();
  int completed = 0;
  int allCubes = 0;
  int rested = 0;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const LevelRun run = driveLevel((*levels)[i], (*looks)[i / 10], static_cast<int>(i) + 1, options.hard);
    if (run.completed) ++completed;
    if (run.completed && run.cubes == run.totalCubes) ++allCubes;
    if (run.completed && run.secondsToRest >= 0.0) ++rested;
    char time[32];
    char toRest[32] = "-";
    if (run.completed) {
      std::snprintf(time, sizeof time, "%.1f s", run.seconds);
      if (run.secondsToRest >= 0.0)
        std::snprintf(toRest, sizeof toRest, "%.1f s", run.secondsToRest);
      else
        std::snprintf(toRest, sizeof toRest, "MOVING");
    } else {
      std::snprintf(time, sizeof time, "FAILED");
    }
    std::printf("%5d  %-12s %10s %4d/%-3d %9d %8s\n", run.number, run.name.c_str(), time, run.cubes, run.totalCubes,
                run.respawns, toRest);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const int total = static_cast<int>(levels->size());
  std::printf("%d of %d levels completed (%d with every cube, %d with the car at rest after the portal) in %.2f s, "
              "%.1f levels per second\n",
              completed, total, allCubes, rested, wall, wall > 0 ? total / wall : 0.0);
  return completed == total && rested == total ? 0 : 1;
}

}  // namespace app
