// Exact overlap test between two oriented boxes (separating axis theorem), used for triggers:
// both a trigger and anything that can enter one are boxes. Depends only on glm.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct OrientedBox {
  glm::vec3 center{0};
  glm::mat3 axes{1};  // columns: the box's local x, y, z in world space (unit length)
  glm::vec3 halfExtents{0.5f};
};

struct Aabb {
  glm::vec3 min{0};
  glm::vec3 max{0};
};

Aabb boundsOf(const OrientedBox& box);
bool aabbsOverlap(const Aabb& a, const Aabb& b);
// Touching faces count as overlapping.
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b);

}  // namespace engine
