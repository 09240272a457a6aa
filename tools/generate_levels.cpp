// Generates the game's forty levels into the levels folder and prints the
// shape of each road against its limits.
//   generate_levels [--out DIR]    (DIR defaults to the source tree's assets/levels)
// Exits 1, writing nothing, when a level breaks a road rule.
#include "tools/levelgen/LevelFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/RoadRules.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string out = std::string(NEON_SOURCE_DIR) + "/assets/levels";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: generate_levels [--out DIR]\n");
      return 2;
    }
  }
  const auto levels = levelgen::generateLevels();
  bool broken = false;
  // "limit" is the tightest bend allowed; "apart" how close stretches of road
  // that are not neighbours come (at least "needed"), "return" the same where
  // the road winds back towards itself.
  std::printf("%-9s %6s %6s %7s %7s %7s %7s %7s %7s %6s %6s %5s %8s\n", "level", "width", "hard", "length",
              "radius", "limit", "apart", "return", "needed", "climb", "angle", "cubes", "attempts");
  for (const auto& level : levels) {
    const auto& r = level.recipe;
    const auto& shape = level.shape;
    char returns[32] = "-";
    if (shape.closestReturn < 1e8f) std::snprintf(returns, sizeof returns, "%.1f", shape.closestReturn);
    std::printf("%-9s %6.2f %6.1f %7.0f %7.1f %7.1f %7.1f %7s %7.1f %5.0f%% %6.1f %5zu %8d\n",
                level.data.name.c_str(), r.width, r.maxSpeedHard, shape.length, shape.minRadius,
                levelgen::tightestRadiusAllowed(r.maxSpeedHard, r.width), shape.closestApproach, returns,
                levelgen::clearance(r.width), shape.maxClimb * 100.0f, shape.maxViewAngle,
                level.data.dataCubes.size(), level.attempts);
    if (!level.problem.empty()) {
      std::fprintf(stderr, "generate_levels: level %d: %s\n", r.number, level.problem.c_str());
      broken = true;
    }
  }
  if (broken) return 1;
  const std::string error = levelgen::writeLevelFiles(out, levelgen::levelFiles(levels));
  if (!error.empty()) {
    std::fprintf(stderr, "generate_levels: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %zu levels and levels.json to %s\n", levels.size(), out.c_str());
  return 0;
}
