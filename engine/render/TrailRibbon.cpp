#include "engine/render/TrailRibbon.h"

#include "engine/effects/TrailEffect.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {
namespace {

glm::vec3 safeNormalize(const glm::vec3& v, const glm::vec3& otherwise) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : otherwise;
}

}  // namespace

void appendTrailRibbon(const TrailEffect& trail, const glm::vec3& cameraPosition, double now,
                       std::vector<RibbonVertex>& vertices, std::vector<uint32_t>& indices) {
  const std::vector<TrailPoint>& points = trail.points();
  if (points.size() < 2) return;
  const float lifetime = std::max(trail.lifetime, 1e-3f);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  glm::vec3 lastSide{1.0f, 0.0f, 0.0f};
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 p = points[i].position;
    // Neighbours within the same piece only.
    const std::size_t before = i > 0 && !points[i].startsPiece ? i - 1 : i;
    const std::size_t after = i + 1 < n && !points[i + 1].startsPiece ? i + 1 : i;
    const glm::vec3 along = points[after].position - points[before].position;
    // Across both the way the trail runs and the line of sight, so the flat
    // ribbon shows its full width to the camera; or level, lying on the road.
    const glm::vec3 across = trail.faceCamera ? cameraPosition - p : glm::vec3(0.0f, 1.0f, 0.0f);
    lastSide = safeNormalize(glm::cross(along, across), lastSide);
    const float age = std::clamp(static_cast<float>(now - points[i].time) / lifetime, 0.0f, 1.0f);
    const float halfWidth = 0.5f * trail.width * (1.0f - 0.5f * age);
    glm::vec4 color = trail.color;
    color.w *= 1.0f - age;
    vertices.push_back({p - lastSide * halfWidth, color, {age, -1.0f}});
    vertices.push_back({p + lastSide * halfWidth, color, {age, 1.0f}});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    if (points[i + 1].startsPiece) continue;
    const uint32_t a = base + 2 * i;
    indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace engine
