// Handle placement and evaluation of cubic Bezier segments.
#include "engine/path/BezierCurve.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kTinyLength = 1e-6f;

glm::vec3 normalizedOrZero(glm::vec3 v) {
  float len = glm::length(v);
  return len > kTinyLength ? v / len : glm::vec3(0.0f);
}

// Direction of the road through each anchor; zero where the road doubles straight back
// (a deliberate hairpin corner), which leaves both handles on the anchor.
std::vector<glm::vec3> anchorDirections(const std::vector<glm::vec3>& anchors, bool closed) {
  const std::size_t n = anchors.size();
  std::vector<glm::vec3> dirs(n, glm::vec3(0.0f));
  auto bisector = [&](std::size_t prev, std::size_t i, std::size_t next) {
    glm::vec3 toNext = normalizedOrZero(anchors[next] - anchors[i]);
    glm::vec3 toPrev = normalizedOrZero(anchors[prev] - anchors[i]);
    return normalizedOrZero(toNext - toPrev);
  };
  if (closed) {
    for (std::size_t i = 0; i < n; ++i) dirs[i] = bisector((i + n - 1) % n, i, (i + 1) % n);
    return dirs;
  }
  for (std::size_t i = 1; i + 1 < n; ++i) dirs[i] = bisector(i - 1, i, i + 1);
  auto mirroredEnd = [&](std::size_t end, std::size_t neighbour) {
    glm::vec3 chord = normalizedOrZero(anchors[neighbour] - anchors[end]);
    glm::vec3 along = dirs[neighbour];
    if (end > neighbour) chord = -chord;  // both point along the direction of travel
    if (glm::length(along) < kTinyLength) return chord;
    return normalizedOrZero(2.0f * glm::dot(along, chord) * chord - along);
  };
  if (n == 2) {
    dirs[0] = dirs[1] = normalizedOrZero(anchors[1] - anchors[0]);
  } else {
    dirs[0] = mirroredEnd(0, 1);
    dirs[n - 1] = mirroredEnd(n - 1, n - 2);
  }
  return dirs;
}

}  // namespace

glm::vec3 CubicBezier::at(float t) const {
  float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 CubicBezier::derivative(float t) const {
  float u = 1.0f - t;
  return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

glm::vec3 CubicBezier::direction(float t) const {
  glm::vec3 d = normalizedOrZero(derivative(t));
  if (d != glm::vec3(0.0f)) return d;
  // A handle on its anchor zeroes the derivative there; the chord of a small step is still
  // a good tangent, taken on the side of t that stays inside the segment.
  constexpr float kStep = 1e-3f;
  float a = t - kStep < 0.0f ? 0.0f : t - kStep;
  float b = t + kStep > 1.0f ? 1.0f : t + kStep;
  d = normalizedOrZero(at(b) - at(a));
  return d != glm::vec3(0.0f) ? d : normalizedOrZero(p3 - p0);
}

std::vector<CubicBezier> smoothCurveThrough(const std::vector<glm::vec3>& anchors, bool closed,
                                            float smoothness) {
  const std::size_t n = anchors.size();
  std::vector<CubicBezier> segments;
  if (n < 2) return segments;
  const std::vector<glm::vec3> dirs = anchorDirections(anchors, closed);
  const std::size_t count = closed ? n : n - 1;
  segments.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t j = (i + 1) % n;
    float handle = smoothness * glm::distance(anchors[i], anchors[j]);
    segments.push_back(
        {anchors[i], anchors[i] + dirs[i] * handle, anchors[j] - dirs[j] * handle, anchors[j]});
  }
  return segments;
}

}  // namespace engine
