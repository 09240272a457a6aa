// Cubic Bezier segments through a designer's anchor points, with the handles placed
// automatically so the road is smooth (tangent-continuous) through every anchor.
// Depends only on glm. Used by BezierPath, which flattens the curve before any query.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct CubicBezier {
  glm::vec3 p0, p1, p2, p3;  // p0 and p3 are anchors, p1 and p2 their handles

  glm::vec3 at(float t) const;
  glm::vec3 derivative(float t) const;
  // Unit tangent that stays defined where a handle sits on its anchor (zero derivative).
  glm::vec3 direction(float t) const;
};

// Handles follow Catmull-Rom-style tangents: at each anchor the direction bisects the directions
// to its two neighbours, and each handle reaches `smoothness` times the distance to the
// neighbour on its side. 1/3 follows evenly spaced anchors at nearly uniform speed and matches
// circular arcs closely; 0 gives straight lines with sharp corners; values towards 1 swing wide.
// The open ends mirror their neighbour's tangent about the end chord, so an end segment is a
// symmetric arc and two anchors give a straight line. Consecutive anchors must be distinct
// (BezierPath validates them); a closed curve also joins the last anchor back to the first.
std::vector<CubicBezier> smoothCurveThrough(const std::vector<glm::vec3>& anchors, bool closed,
                                            float smoothness);

}  // namespace engine
