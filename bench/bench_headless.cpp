// How much faster than real time the headless game runs: one car driving
// level 1 for a minute of game time (3600 frames, 3000 fixed steps).
#include "app/GameApp.h"
#include "bench/HeadlessOptions.h"

#include "game/vehicle/Car.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

int main() {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-headless";
  const app::Options options = headlessLevelOne(dataDir);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    app::GameApp game(options);
    if (game.start() != 0) return 1;
    game.frame();
    // A gentle steer keeps the car on the road longer, like a player would.
    if (game::Car::instance) game::Car::instance->inputValue = 0.1f;
    const std::clock_t cpuStart = std::clock();
    for (int frame = 0; frame < 3600; ++frame) game.frame();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (cpuMs < best) best = cpuMs;
  }
  std::printf("headless minute of play (3600 frames, 3000 steps): %.1f ms CPU (target < 60 ms)\n", best);
  std::printf("speed: %.0f x real time (target >= 1000 x)\n", 60000.0 / best);
  std::filesystem::remove_all(dataDir);
  return 0;
}
