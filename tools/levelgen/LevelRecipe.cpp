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

  r.width = roundTo(lerp(7.0, 4.5, t), 0.25);
  r.minSpeed = roundTo(lerp(15.0, 20.0, t), 0.5);
  r.maxSpeed = roundTo(lerp(20.0, 28.0, t), 0.5);
  // The first levels are for learning the controls: hard mode keeps their speed.
  // Faster than that and narrower than 4.5 the last levels are beyond a
  // player's 0.2 s reaction.
  r.maxSpeedHard = r.number <= 3 ? r.maxSpeed : r.maxSpeed + roundTo(lerp(3.0, 4.0, t), 0.5);

  r.length = lerp(420.0, 1500.0, t);
  r.cubes = static_cast<int>(std::lround(lerp(3.0, 12.0, t)));
  r.sideCubeShare = r.number < 6 ? 0.0 : lerp(0.15, 0.4, t);

  // Early bends are wide sweeps far above what the car can take; late ones
  // come down to twice the limit, turn further and follow each other
  // quickly. Tighter than that, a player who reacts in 0.2 s cannot hold the
  // line at the hard mode's speed (neonroad --validate-levels drives it so).
  const double limit = tightestRadiusAllowed(r.maxSpeedHard, r.width);
  r.bendRadius = {limit * lerp(3.0, 2.0, t), limit * lerp(6.0, 3.2, t)};
  r.bendDegrees = {lerp(20.0, 45.0, t), lerp(55.0, 140.0, t)};
  r.straight = {lerp(35.0, 5.0, t), lerp(80.0, 30.0, t)};
  // The road swings about +z, where the follow camera looks, and the plan
  // stays a few degrees inside kMaxViewAngle: the smooth road through its
  // anchors swings a little further than the plan's corners.
  r.maxHeading = lerp(40.0, kMaxViewAngle - 6.0, t);

  r.hillHeight = lerp(1.5, 10.0, t);
  r.maxSlope = lerp(0.05, 0.14, t);
  r.flatBetweenHills = {lerp(60.0, 10.0, t), lerp(120.0, 50.0, t)};
  return r;
}

}  // namespace levelgen
