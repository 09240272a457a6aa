/*
 * Computes road limits by formula from speed and half-width; with a half-width of 4, the clearance
 * is 24 and the adjacent span 48.
 */
#include "tools/levelgen/RoadRules.h"

#include <algorithm>

namespace levelgen {

double tightestRadiusAllowed(double maxSpeedHard, double halfWidth) {
  return std::max(1.6 * maxSpeedHard / kCarTurnRate, 3.0 * halfWidth);
}

double clearance(double halfWidth) {
  return 6.0 * halfWidth;
}

double adjacentSpan(double halfWidth) {
  return 2.0 * clearance(halfWidth);
}

double maxCrestCurvature(double maxSpeedHard) {
  constexpr double kGravity = 9.81;
  return 0.4 * kGravity / (maxSpeedHard * maxSpeedHard);
}

}  // namespace levelgen
