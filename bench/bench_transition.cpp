// The cost of a whole level transition: level 1 ends at the portal, the end
// transition dissolves it, the loading screen's control starts level 2 and
// its start transition builds it around the car. Prints the slowest frame
// of game update over the transition (target: none over 2 ms).
#include "app/GameApp.h"
#include "bench/HeadlessOptions.h"

#include "game/level/MapManager.h"
#include "game/vehicle/Car.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

int main() {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-transition";
  const app::Options options = headlessLevelOne(dataDir);
  double worstMs = 0.0;
  double totalMs = 0.0;
  int frames = 0;
  for (int run = 0; run < 5; ++run) {
    app::GameApp game(options);
    if (game.start() != 0) return 1;
    game.runFor(0.5);
    using Clock = std::chrono::steady_clock;
    auto timed = [&](auto&& work) {
      const auto t0 = Clock::now();
      work();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      worstMs = std::max(worstMs, ms);
      totalMs += ms;
      ++frames;
    };
    // The portal contact happens inside a frame's physics step; here it is
    // its own frame of work.
    timed([] {
      game::Car::endLevel();
      game::MapManager::EndLevel();
    });
    while (game::MapManager::instance->animating) timed([&] { game.frame(); });
    timed([] { game::MapManager::instance->nextLevel(); });
    while (game::MapManager::instance->animating) timed([&] { game.frame(); });
  }
  std::printf(
      "level transition (end + start), %d frames over 5 runs: worst frame %.3f ms, mean %.3f ms "
      "(target: no frame over 2 ms)\n",
      frames, worstMs, totalMs / frames);
  std::filesystem::remove_all(dataDir);
  return 0;
}
