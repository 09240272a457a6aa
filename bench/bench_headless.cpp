// How much faster than real time the headless game runs: one car driving
// level 1 for a minute of game time (3600 frames, 3000 fixed steps), beside
// the floor measured in the same run: the engine's frame loop and fixed
// steps for the same minute with nothing in the scene.
#include "app/GameApp.h"
#include "bench/HeadlessOptions.h"

#include "engine/scene/Engine.h"
#include "game/vehicle/Car.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

constexpr int kFrames = 3600;
constexpr double kMinuteMs = 60000.0;

double cpuMsSince(std::clock_t start) {
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double emptyMinuteMs() {
  engine::Services services;
  engine::Engine engine(services);
  engine.registerScene("Empty", [](engine::Scene&) {});
  engine.loadScene("Empty");
  const std::clock_t start = std::clock();
  for (int frame = 0; frame < kFrames; ++frame) engine.frame(1.0f / 60.0f);
  return cpuMsSince(start);
}

}  // namespace

int main() {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-headless";
  const app::Options options = headlessLevelOne(dataDir);
  double best = 1e9;
  double floor = 1e9;
  for (int run = 0; run < 5; ++run) {
    floor = std::min(floor, emptyMinuteMs());
    app::GameApp game(options);
    if (game.start() != 0) return 1;
    game.frame();
    // A gentle steer keeps the car on the road longer, like a player would.
    if (game::Car::instance) game::Car::instance->inputValue = 0.1f;
    const std::clock_t cpuStart = std::clock();
    for (int frame = 0; frame < kFrames; ++frame) game.frame();
    best = std::min(best, cpuMsSince(cpuStart));
  }
  std::printf(
      "headless minute of play (3600 frames, 3000 steps): %.1f ms CPU (target < 30 ms; floor, an empty "
      "scene: %.2f ms)\n",
      best, floor);
  std::printf("speed: %.0f x real time (target >= 2000 x; floor: %.0f x)\n", kMinuteMs / best,
              kMinuteMs / floor);
  std::filesystem::remove_all(dataDir);
  return 0;
}
