// How long `neonroad --validate-levels` takes for the forty levels in each
// mode (the best of three, its rows sent nowhere, its worker processes as the
// command starts them), beside the floor measured in the same run: starting
// every drive's session in this one process without driving it.
#include "app/CommandLine.h"
#include "app/LevelValidation.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/LevelFile.h"
#include "game/scenes/GameSession.h"
#include "game/vehicle/CarControls.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr double kTargetSeconds = 1.0;

const std::string kAssets = std::string(NEON_SOURCE_DIR) + "/assets";

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The validation as the command runs it, its table sent to /dev/null.
double validationSeconds(bool hard, int* status) {
  app::Options options;
  options.validateLevels = true;
  options.hard = hard;
  options.assetsDir = kAssets;
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  if (!std::freopen("/dev/null", "w", stdout)) return -1.0;
  const auto start = std::chrono::steady_clock::now();
  *status = app::validateLevels(options);
  const double seconds = secondsSince(start);
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return seconds;
}

// Every drive's session built and started, none driven.
double sessionsOnlySeconds(bool hard) {
  std::string error;
  const auto levels = game::loadLevelList(kAssets + "/levels", &error);
  const auto looks =
      levels ? game::loadLevelLooks(kAssets + "/levels", levels->size(), &error) : std::nullopt;
  if (!levels || !looks) return -1.0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < levels->size(); ++i)
    for (const app::Driver& driver : app::validationDrivers()) {
      if (!driver.covers(static_cast<int>(i) + 1)) continue;
      auto store = engine::KeyValueStore::inMemory();
      game::SessionConfig config;
      config.scene.levels = {(*levels)[i]};
      config.scene.looks = {(*looks)[i / 10]};
      config.scene.startMenu = false;
      config.scene.autopilot = true;
      config.hardmode = hard;
      config.store = store.get();
      engine::HeadlessPlatform platform({1280, 720});
      engine::InputSystem input(game::defaultInputBindings());
      game::GameSession session(std::move(config));
      session.usePlatform(platform, input);
      session.start();
    }
  return secondsSince(start);
}

}  // namespace

int main() {
  int failures = 0;
  for (const bool hard : {false, true}) {
    const char* mode = hard ? "hard" : "normal";
    double best = 1e9;
    double floor = 1e9;
    for (int run = 0; run < 3; ++run) {
      int status = 0;
      best = std::min(best, validationSeconds(hard, &status));
      floor = std::min(floor, sessionsOnlySeconds(hard));
      if (status != 0) ++failures;
    }
    std::printf(
        "--validate-levels, %s mode: %.2f s (target < %.1f s; floor, the sessions started undriven: %.2f "
        "s)\n",
        mode, best, kTargetSeconds, floor);
  }
  if (failures > 0) std::printf("%d validation runs failed\n", failures);
  return failures > 0 ? 1 : 0;
}
