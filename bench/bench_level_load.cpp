// Loading the shipped levels as the game does at launch (roads left for
// their first showing), beside loading them with every road built, as the
// level tools do. Both are on the way to the first frame or the checks.
#include "game/level/LevelFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(game::RoadCheck check, int runs) {
  const auto dir = std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "levels";
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::string error;
    const auto start = Clock::now();
    const auto levels = game::loadLevelList(dir, &error, check);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!levels) {
      std::printf("the levels do not load: %s\n", error.c_str());
      return -1.0;
    }
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::printf("loading the shipped levels, median of 15:\n");
  std::printf("  as the game launches (roads later): %6.2f ms\n", medianMs(game::RoadCheck::Later, 15));
  std::printf("  every road built (the tools):       %6.2f ms\n", medianMs(game::RoadCheck::Build, 15));
  return 0;
}
