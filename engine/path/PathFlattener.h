// Turns the smooth Bezier road into the polyline every path query runs on: vertices about
// `spacing` apart along the curve, closer together where the road bends so that no step turns
// by more than `maxBendRadians`. Anchors always become vertices. Depends on BezierCurve and glm.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/path/BezierCurve.h"

namespace engine {

struct FlattenedCurve {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> tangents;  // unit curve tangent at each vertex
};

struct FlattenLimits {
  float spacing = 1.0f;
  float maxBendRadians = 0.07f;
  std::size_t maxVertices = std::size_t(1) << 20;
};

// For a closed curve the first vertex is not repeated at the end. Returns false (leaving `out`
// partly filled) when the road would need more than `limits.maxVertices` vertices.
bool flattenCurve(const std::vector<CubicBezier>& segments, bool closed, const FlattenLimits& limits,
                  FlattenedCurve& out);

}  // namespace engine
