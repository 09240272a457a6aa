// Contact points between a box and the triangles of a static mesh (the car on the road). The
// face the box presents to a triangle is clipped against it and every contact takes the
// triangle's face normal, so a box sliding across the shared edges of a road's triangles never
// meets a sideways or downward normal. Edges where the surface ends or folds sharply (the road's
// border, the top of a side wall) are marked per triangle by CollisionMesh.h. Depends on glm
// and BoxOverlap.h.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/BoxOverlap.h"

namespace engine {

struct ContactPoint {
  glm::vec3 point{0};   // on the triangle
  glm::vec3 normal{0};  // unit, from the triangle toward the box
  float depth = 0;      // distance from the triangle to the box along normal; < 0 overlaps
};

// Appends the contacts of `box` against one triangle that are closer than `reach`. Bit e of
// sharp marks the edge from corner e to corner e + 1 as sharp, bit 3 + e corner e.
void collideBoxTriangle(const OrientedBox& box, const glm::vec3 (&triangle)[3], unsigned sharp, float reach,
                        std::vector<ContactPoint>& out);

// Moves the (at most four) points spanning the widest area, the deepest among them first, to
// the front and returns how many there are. A manifold holds four points; these keep a box
// lying on many small triangles as steady as one lying on a single big one.
size_t keepWidestFour(std::vector<ContactPoint>& points);

}  // namespace engine
