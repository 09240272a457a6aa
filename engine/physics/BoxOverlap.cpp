#include "engine/physics/BoxOverlap.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Keeps nearly parallel edge pairs, whose cross product is almost zero, from reporting a
// separation that is only rounding noise.
constexpr float kParallelSlack = 1e-6f;

}  // namespace

Aabb boundsOf(const OrientedBox& box) {
  glm::vec3 reach = glm::abs(box.axes[0]) * box.halfExtents.x + glm::abs(box.axes[1]) * box.halfExtents.y +
                    glm::abs(box.axes[2]) * box.halfExtents.z;
  return {box.center - reach, box.center + reach};
}

bool aabbsOverlap(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  // Work in a's frame: r[i][j] is b's axis j expressed along a's axis i.
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
    }
  }
  glm::vec3 offset = b.center - a.center;
  float t[3] = {glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]), glm::dot(offset, a.axes[2])};
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(distance) > ra + eb[j]) return false;
  }
  // Axis a_i x b_j for every pair of edges.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(distance) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace engine
