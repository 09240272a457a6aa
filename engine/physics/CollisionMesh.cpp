/*
 * Scales the source vertices, filters out unusable triangles and then works out which edges and
 * corners of the rest are sharp. The filtering has to come first: the sharpness pass indexes
 * positions and normalizes face normals without checks of its own. Vertices are never removed, so
 * the source's indices stay valid, while the masks run parallel to the triangles that were kept.
 */
#include "engine/physics/CollisionMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Sorts all triangle edges by their welded end points, so the triangles sharing an edge form one
// run, and judges each run once. Needs indices in range and triangles with area.
std::vector<unsigned char> sharpMasks(const std::vector<glm::vec3>& positions,
                                      const std::vector<int>& indices) {
  // Weld corners by exact position: mesh builders split vertices for normals and UVs.
  std::vector<int> order(positions.size());
  std::iota(order.begin(), order.end(), 0);
  auto before = [&positions](int a, int b) {
    const glm::vec3 &p = positions[size_t(a)], &q = positions[size_t(b)];
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    if (p.z != q.z) return p.z < q.z;
    return a < b;
  };
  std::sort(order.begin(), order.end(), before);
  std::vector<uint32_t> welded(positions.size());
  for (size_t i = 0; i < order.size(); ++i) {
    bool same = i > 0 && positions[size_t(order[i])] == positions[size_t(order[i - 1])];
    // Each copy takes the id of its predecessor, so a whole group ends up with its lowest index:
    // equal positions 2 and 5 both get 2.
    welded[size_t(order[i])] = same ? welded[size_t(order[i - 1])] : uint32_t(order[i]);
  }

  struct Edge {
    uint64_t key;
    uint32_t triangle;
    unsigned char bit;
  };
  const size_t triangles = indices.size() / 3;
  std::vector<Edge> edges;
  edges.reserve(indices.size());
  std::vector<glm::vec3> normals(triangles);
  for (size_t t = 0; t < triangles; ++t) {
    const glm::vec3& a = positions[size_t(indices[3 * t])];
    normals[t] = glm::normalize(
        glm::cross(positions[size_t(indices[3 * t + 1])] - a, positions[size_t(indices[3 * t + 2])] - a));
    for (int e = 0; e < 3; ++e) {
      uint64_t from = welded[size_t(indices[3 * t + size_t(e)])];
      uint64_t to = welded[size_t(indices[3 * t + size_t((e + 1) % 3)])];
      // The smaller id goes in the high half, so neighbours walking the edge in opposite
      // directions get the same key: 7 to 3 and 3 to 7 both give 3 << 32 | 7.
      edges.push_back(
          {std::min(from, to) << 32 | std::max(from, to), uint32_t(t), static_cast<unsigned char>(1u << e)});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.key != b.key ? a.key < b.key : a.triangle < b.triangle;
  });

  const float smoothFold = std::cos(0.35f);  // ~20 degrees; either winding
  std::vector<unsigned char> masks(triangles, 0);
  std::vector<bool> sharpCorner(positions.size(), false);
  for (size_t i = 0; i < edges.size();) {
    size_t end = i + 1;
    while (end < edges.size() && edges[end].key == edges[i].key) ++end;
    // A run of one is a border and a run of three or more has no single neighbour, so both stay
    // sharp whatever the angle.
    bool smooth = end - i == 2 && std::fabs(glm::dot(normals[edges[i].triangle],
                                                     normals[edges[i + 1].triangle])) >= smoothFold;
    if (!smooth) {
      for (size_t k = i; k < end; ++k) masks[edges[k].triangle] |= edges[k].bit;
      sharpCorner[edges[i].key >> 32] = true;
      sharpCorner[edges[i].key & 0xffffffffu] = true;
    }
    i = end;
  }
  // A triangle may touch a sharp edge with one corner only (the second half of a wall quad).
  for (size_t t = 0; t < triangles; ++t) {
    for (int v = 0; v < 3; ++v) {
      // Looked up through the welded id, since only that copy of a split corner was flagged.
      if (sharpCorner[welded[size_t(indices[3 * t + size_t(v)])]]) {
        masks[t] |= static_cast<unsigned char>(1u << (3 + v));
      }
    }
  }
  return masks;
}

}  // namespace

CollisionMesh buildCollisionMesh(const TriangleMeshShape& shape, glm::vec3 scale) {
  CollisionMesh mesh;
  mesh.positions.reserve(shape.positions.size());
  for (glm::vec3 p : shape.positions) mesh.positions.push_back(p * scale);
  // A mirroring scale turns every triangle inside out; swapping two corners turns it back.
  bool mirrored = scale.x * scale.y * scale.z < 0;
  size_t count = mesh.positions.size();
  // One or two leftover indices count as a single drop: 8 indices give two triangles and one drop.
  mesh.droppedTriangles = shape.indices.size() % 3 != 0 ? 1 : 0;
  mesh.indices.reserve(shape.indices.size());
  for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
    if (a >= count || b >= count || c >= count) {
      ++mesh.droppedTriangles;
      continue;
    }
    glm::vec3 normal =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    if (!(glm::dot(normal, normal) > 1e-12f)) {  // degenerate, or non-finite corners
      ++mesh.droppedTriangles;
      continue;
    }
    // Must precede sharpMasks, whose bits refer to the final corner order.
    if (mirrored) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {int(a), int(b), int(c)});
  }
  mesh.sharp = sharpMasks(mesh.positions, mesh.indices);
  return mesh;
}

}  // namespace engine
