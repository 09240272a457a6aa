// Turns a trail's point history into a ribbon that faces the camera (or
// lies flat, for a tire track): two vertices per point, spread across the
// direction of travel and the line of sight (or the world's up), fading
// and narrowing with age, broken where the trail stopped emitting. Depends
// on glm and TrailEffect.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class TrailEffect;

struct RibbonVertex {
  glm::vec3 position{0.0f};
  glm::vec4 color{0.0f};  // the trail's colour, alpha fading to 0 at the end of its life
  glm::vec2 uv{0.0f};     // u: 0 newest .. 1 oldest; v: -1 .. 1 across the ribbon
};

// Appends the ribbon as indexed triangles. A trail with fewer than two
// points adds nothing.
void appendTrailRibbon(const TrailEffect& trail, const glm::vec3& cameraPosition, double now,
                       std::vector<RibbonVertex>& vertices, std::vector<uint32_t>& indices);

}  // namespace engine
