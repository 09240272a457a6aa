// How hard each of the game's levels is: road width, speeds, length, data
// cubes and the shape of its bends and hills, all rising smoothly from the
// first level to the last. Pure numbers; depends on nothing.
#pragma once

namespace levelgen {

inline constexpr int kLevelCount = 40;

struct Range {
  double lo = 0.0;
  double hi = 0.0;
};

struct LevelRecipe {
  int number = 1;  // 1-based

  float width = 7.0f;  // half-width of the road
  float minSpeed = 15.0f;
  float maxSpeed = 20.0f;
  float maxSpeedHard = 20.0f;

  double length = 400.0;  // the road is at least this long
  int cubes = 3;
  double sideCubeShare = 0.0;  // of the cubes, how many are set off the centre line

  Range bendRadius;          // world units, of the bends as drawn
  Range bendDegrees;         // how far one bend turns
  Range straight;            // between two bends
  double maxHeading = 50.0;  // degrees the road's plan may swing away from +z

  double hillHeight = 0.0;  // most the road rises or falls from its start
  double maxSlope = 0.1;    // rise over run
  Range flatBetweenHills;
};

// The recipe of level `number` (1 .. kLevelCount).
LevelRecipe recipeFor(int number);

}  // namespace levelgen
