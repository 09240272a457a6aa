// Measures a built road the way the car meets it: length, tightest bend
// (over 4-unit stretches, as road_stats reports it), steepest climb and how
// close the road comes to itself. Depends on engine::BezierPath.
#pragma once

namespace engine {
class BezierPath;
}

namespace levelgen {

struct RoadShape {
  float length = 0.0f;
  float minRadius = 0.0f;
  float minRadiusAt = 0.0f;  // distance along the road
  float maxClimb = 0.0f;     // sine of the steepest slope
  // Ground distance between the closest two vertices that are more than the
  // given span apart along the road.
  float closestApproach = 0.0f;
  // The same, only where the road comes back towards an earlier stretch
  // (the distance reaches a low point); a road that never turns back has
  // none and reads 1e9. Shows how near a hairpin's legs run.
  float closestReturn = 0.0f;
};

RoadShape measureRoad(const engine::BezierPath& path, double adjacentSpan);

}  // namespace levelgen
