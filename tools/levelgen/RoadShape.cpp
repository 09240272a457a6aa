/*
 * Walks a built path three times: by polyline segment for the view angle, in one-unit steps for
 * bend radius and climb, and over pairs of vertices for how near the road comes to itself. The
 * last pass compares every pair, so its cost grows with the square of the vertex count.
 */
#include "tools/levelgen/RoadShape.h"

#include "engine/path/BezierPath.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace levelgen {

float viewAngle(const glm::vec3& direction) {
  return glm::degrees(std::atan2(std::fabs(direction.x), direction.z));
}

RoadShape measureRoad(const engine::BezierPath& path, double adjacentSpan) {
  RoadShape shape;
  // Every vertex of the road's polyline, so no stretch between samples is missed.
  const auto& distances = path.distances();
  for (std::size_t i = 0; i + 1 < distances.size(); ++i) {
    const float at = 0.5f * (distances[i] + distances[i + 1]);
    const float angle = viewAngle(path.directionAtDistance(at));
    if (angle > shape.maxViewAngle) {
      shape.maxViewAngle = angle;
      shape.maxViewAngleAt = at;
    }
  }
  shape.length = path.length();
  shape.minRadius = 1e9f;
  for (float d = 2.0f; d + 2.0f < path.length(); d += 1.0f) {
    const glm::vec3 a = path.directionAtDistance(d - 2.0f);
    const glm::vec3 b = path.directionAtDistance(d + 2.0f);
    const float turn = std::acos(std::clamp(
        glm::dot(glm::normalize(glm::vec2(a.x, a.z)), glm::normalize(glm::vec2(b.x, b.z))), -1.0f, 1.0f));
    // Radius is arc length over angle: a turn of 0.2 radians in 4 units gives 20. Near-straight
    // stretches are skipped, so a straight road keeps 1e9.
    if (turn > 1e-4f && 4.0f / turn < shape.minRadius) {
      shape.minRadius = 4.0f / turn;
      shape.minRadiusAt = d;
    }
    shape.maxClimb = std::max(shape.maxClimb, std::fabs(a.y));
  }

  const auto& points = path.positions();
  const auto& along = path.distances();
  float closest = 1e9f;
  float closestReturn = 1e9f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    float before = 1e9f;
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const float gap = glm::length(glm::vec2(points[i].x - points[j].x, points[i].z - points[j].z));
      if (along[j] - along[i] > adjacentSpan) {
        closest = std::min(closest, gap);
        // A low point is no farther than either neighbour: of gaps 12, 9, 11 the 9 counts. At the
        // road's end only the previous gap is compared.
        const bool lowPoint =
            gap <= before &&
            (j + 1 == points.size() ||
             gap <= glm::length(glm::vec2(points[i].x - points[j + 1].x, points[i].z - points[j + 1].z)));
        if (lowPoint) closestReturn = std::min(closestReturn, gap);
      }
      before = gap;
    }
  }
  shape.closestApproach = closest;
  shape.closestReturn = closestReturn;
  return shape;
}

}  // namespace levelgen
