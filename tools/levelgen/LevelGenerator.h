// The game's forty levels, generated the same way on every run: each level
// is laid out from its recipe with its own seeded random numbers, built into
// the game's real road curve and measured; a layout that breaks a road rule
// is thrown away and the level tries again with its next seed.
// Depends on LevelRecipe, RoadLayout, Pickups, RoadShape and the game's level data.
#pragma once

#include "game/level/LevelFile.h"
#include "tools/levelgen/LevelRecipe.h"
#include "tools/levelgen/RoadShape.h"

#include <string>
#include <vector>

namespace levelgen {

struct GeneratedLevel {
  LevelRecipe recipe;
  game::LevelData data;
  RoadShape shape;
  int attempts = 0;
  // Empty when the level keeps every road rule; otherwise what it breaks
  // (the level is still the closest the generator came).
  std::string problem;
};

GeneratedLevel generateLevel(int number);
std::vector<GeneratedLevel> generateLevels();

// One look per group of ten levels.
std::vector<game::LevelLook> groupLooks();

}  // namespace levelgen
