#include "tools/levelgen/LevelRecipe.h"

#include "tools/levelgen/RoadRules.h"

#include <algorithm>
#include <cmath>

namespace levelgen {
namespace {

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// Rounded so the files carry short, readable numbers.
float roundTo(double value, double step) {
  return static_cast<float>(std::round(value / step) * step);
}

}  // namespace

LevelRecipe recipeFor(int number) {
  LevelRecipe r;
  r.number = std::clamp(number, 1, kLevelCount);
  const double t = static_cast<double>(r.number - 1) / (kLevelCount - 1);

  r.width = roundTo(lerp(7.0, 4.0, t), 0.25);
  r.minSpeed = roundTo(lerp(15.0, 20.0, t), 0.5);
  r.maxSpeed = roundTo(lerp(20.0, 28.0, t), 0.5);
  // The first levels are for learning the controls: hard mode keeps their speed.
  r.maxSpeedHard = r.number <= 3 ? r.maxSpeed : r.maxSpeed + roundTo(lerp(3.0, 6.0, t), 0.5);

  r.length = lerp(420.0, 1500.0, t);
  r.cubes = static_cast<int>(std::lround(lerp(3.0, 12.0, t)));
  r.sideCubeShare = r.number < 6 ? 0.0 : lerp(0.15, 0.4, t);

  // Early bends are wide sweeps far above what the car can take; late ones
  // come close to the limit, turn further and follow each other quickly.
  const double limit = tightestRadiusAllowed(r.maxSpeedHard, r.width);
  r.bendRadius = {limit * lerp(3.0, 1.3, t), limit * lerp(6.0, 2.4, t)};
  r.bendDegrees = {lerp(20.0, 45.0, t), lerp(55.0, 140.0, t)};
  r.straight = {lerp(35.0, 5.0, t), lerp(80.0, 30.0, t)};
  // Late roads may wind back on themselves in hairpins.
  r.maxHeading = lerp(75.0, 135.0, t);

  r.hillHeight = lerp(1.5, 10.0, t);
  r.maxSlope = lerp(0.05, 0.14, t);
  r.flatBetweenHills = {lerp(60.0, 10.0, t), lerp(120.0, 50.0, t)};
  return r;
}

}  // namespace levelgen
