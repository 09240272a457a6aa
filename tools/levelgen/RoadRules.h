// The limits every generated road keeps so that the car can drive it: bends
// the car can take at its top speed, hills it does not fly off, and enough
// room between stretches of road that pass each other. Shared by the
// generator and the tests that check its levels. Depends on nothing.
#pragma once

namespace levelgen {

// The car turns at most 90 degrees per second at full steering.
inline constexpr double kCarTurnRate = 1.5707963267948966;  // radians per second

// The tightest bend a level may have: 1.6 times the car's own tightest circle
// at the hard mode's top speed, and never under three half-widths.
double tightestRadiusAllowed(double maxSpeedHard, double halfWidth);

// Two stretches of road further apart along the road than adjacentSpan() stay
// at least clearance() apart on the ground plane: three road widths.
double clearance(double halfWidth);
double adjacentSpan(double halfWidth);

// Steepest climb or drop, as the sine of the slope (what road_stats shows).
inline constexpr double kMaxClimb = 0.18;

// The follow camera keeps its offset in the world and looks along +z, where
// every road starts: a road that turns far from there shows the car from
// the side. No stretch of road heads further from +z than this, in degrees
// on the ground plane.
inline constexpr double kMaxViewAngle = 60.0;

// Over a crest the road curves down; beyond g / speed^2 the car would leave
// it. Crests stay under 40% of that at the hard mode's top speed.
double maxCrestCurvature(double maxSpeedHard);

}  // namespace levelgen
