// Turns a scene's TriangleMeshShape into the triangles the physics collides with: scaled, bad
// triangles dropped, mirrored winding undone, and the edges and corners where the surface ends
// or folds sharply marked for collideBoxTriangle. Depends on PhysicsBody.h and glm.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsBody.h"

namespace engine {

struct CollisionMesh {
  std::vector<glm::vec3> positions;  // scaled
  std::vector<int> indices;          // three per triangle
  // Per triangle: bit e marks the edge from corner e to e + 1 as sharp, bit 3 + e corner e. An
  // edge is sharp unless exactly one other triangle shares it (corners matched by position, so
  // split vertices still join) and the two faces fold by less than ~20 degrees either way; a
  // corner is sharp when it lies on any sharp edge.
  std::vector<unsigned char> sharp;
  size_t droppedTriangles = 0;  // out-of-range indices, zero area, or a dangling index or two
};

CollisionMesh buildCollisionMesh(const TriangleMeshShape& shape, glm::vec3 scale);

}  // namespace engine
