// Measures a built road the way the car meets it: length, tightest bend
// (over 4-unit stretches, as road_stats reports it), steepest climb, how far
// it heads away from +z (the follow camera's view) and how close the road
// comes to itself. Depends on engine::BezierPath.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class BezierPath;
}

namespace levelgen {

struct RoadShape {
  float length = 0.0f;
  float minRadius = 0.0f;
  float minRadiusAt = 0.0f;  // distance along the road
  float maxClimb = 0.0f;     // sine of the steepest slope
  // The largest angle on the ground plane between the road's direction and
  // +z, in degrees, and where along the road it is.
  float maxViewAngle = 0.0f;
  float maxViewAngleAt = 0.0f;
  // Ground distance between the closest two vertices that are more than the
  // given span apart along the road.
  float closestApproach = 0.0f;
  // The same, only where the road comes back towards an earlier stretch
  // (the distance reaches a low point); a road that never turns back has
  // none and reads 1e9. Shows how near a hairpin's legs run.
  float closestReturn = 0.0f;
};

// The angle on the ground plane between `direction` and +z, in degrees (0 to 180).
float viewAngle(const glm::vec3& direction);

RoadShape measureRoad(const engine::BezierPath& path, double adjacentSpan);

}  // namespace levelgen
