// Plain triangle-mesh data shared by the mesh generators, the renderer and the physics colliders.
// Depends only on glm.
//
// Winding: every triangle is counter-clockwise when seen from the side its vertex normals point
// to. The world is left-handed, so in raw components the cross product (b - a) x (c - a) of a
// front-facing triangle (a, b, c) points AWAY from its normal. A renderer whose view/projection
// flips z into GL's right-handed clip space draws these as front faces with glFrontFace(GL_CCW).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle, into positions/normals/uvs
};

}  // namespace engine
