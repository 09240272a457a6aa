/*
 * Generates the vertices and triangle indices of basic shapes, and merges finished meshes. Each
 * make function wraps an empty MeshData in a Builder, adds vertices before the triangles that
 * refer to them, and returns the mesh by value. Boxes, quads and planes list their corners in a
 * known order, while the round shapes let orientedTriangle choose the order from a normal. Segment
 * counts that are too low are raised, not refused.
 */
#include "engine/render/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Appends to a mesh it does not own, so the MeshData must outlive it. Positions, normals and uvs
// grow together, which lets one index address all three.
class Builder {
 public:
  explicit Builder(MeshData& mesh) : mesh_(mesh) {}

  uint32_t vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(normal);
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
  }
  // Counter-clockwise seen from the side the normals point to.
  void triangle(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

 private:
  MeshData& mesh_;
};

// A rectangle facing `normal`, spanned by `right` and `up` as seen from the
// normal's side. In the left-handed world, right x up = -normal for a viewer
// looking at the face, which is what makes (bottom-left, bottom-right,
// top-right, top-left) counter-clockwise to that viewer.
void face(Builder& b, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& right,
          const glm::vec3& up) {
  const uint32_t bl = b.vertex(centre - right - up, normal, {0, 0});
  const uint32_t br = b.vertex(centre + right - up, normal, {1, 0});
  const uint32_t tr = b.vertex(centre + right + up, normal, {1, 1});
  const uint32_t tl = b.vertex(centre - right + up, normal, {0, 1});
  b.quad(bl, br, tr, tl);
}

// Picks the order of a triangle so that it faces `normal` under the
// left-handed rule (the raw cross product points away from the normal).
void orientedTriangle(Builder& b, uint32_t i0, uint32_t i1, uint32_t i2, const MeshData& mesh,
                      const glm::vec3& normal) {
  // `mesh` must be the one `b` fills, with all three vertices already added, because the positions
  // are read back by index.
  const glm::vec3 cross =
      glm::cross(mesh.positions[i1] - mesh.positions[i0], mesh.positions[i2] - mesh.positions[i0]);
  // A triangle with no area gives 0 and keeps the order it came in.
  if (glm::dot(cross, normal) <= 0.0f)
    b.triangle(i0, i1, i2);
  else
    b.triangle(i0, i2, i1);
}

}  // namespace

// Each face gets its own four corners, 24 in all, since a corner shared by three faces could hold
// only one normal.
MeshData makeBox(const glm::vec3& size) {
  MeshData mesh;
  Builder b(mesh);
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
  // Seen from outside each face: for +z (the back, seen from behind looking
  // along -z) the viewer's right is -x.
  face(b, z, {0, 0, 1}, -x, y);
  face(b, -z, {0, 0, -1}, x, y);
  face(b, x, {1, 0, 0}, z, y);
  face(b, -x, {-1, 0, 0}, -z, y);
  face(b, y, {0, 1, 0}, x, z);
  face(b, -y, {0, -1, 0}, x, -z);
  return mesh;
}

MeshData makeCylinder(float radius, float width, int segments) {
  // With two segments the neighbouring normals summed below would cancel, leaving no direction to
  // orient by.
  segments = std::max(segments, 3);
  MeshData mesh;
  Builder b(mesh);
  const float half = width * 0.5f;
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  auto around = [&](int i) {
    const float a = step * static_cast<float>(i);
    return glm::vec3(0.0f, std::cos(a), std::sin(a));
  };
  // The side: a column of two vertices per step, the seam doubled for its uvs.
  uint32_t previousLeft = 0, previousRight = 0;
  // Runs one step past the last segment: that column lies on the first but has u = 1, so the last
  // strip does not run its u back to 0. Three segments give 4 columns, 8 vertices.
  for (int i = 0; i <= segments; ++i) {
    const glm::vec3 n = around(i);
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const uint32_t left = b.vertex(glm::vec3(-half, 0, 0) + n * radius, n, {u, 0});
    const uint32_t right = b.vertex(glm::vec3(half, 0, 0) + n * radius, n, {u, 1});
    if (i > 0) {
      // The sum of the two columns' normals points out through the middle of the strip, which is
      // enough to tell outside from inside.
      orientedTriangle(b, previousLeft, previousRight, right, mesh, around(i) + around(i - 1));
      orientedTriangle(b, previousLeft, right, left, mesh, around(i) + around(i - 1));
    }
    previousLeft = left;
    previousRight = right;
  }
  // The caps need vertices of their own, because their normals lie along the axle and not outwards
  // as on the side.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 normal{side, 0, 0};
    const uint32_t centre = b.vertex({side * half, 0, 0}, normal, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int i = 0; i < segments; ++i) {
      const glm::vec3 n = around(i);
      b.vertex(glm::vec3(side * half, 0, 0) + n * radius, normal, {0.5f + 0.5f * n.z, 0.5f + 0.5f * n.y});
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(i);
      // The last slice wraps round: with 3 segments, i = 2 joins rim vertex 2 to rim vertex 0. The
      // cap's uvs follow the position, so no doubled seam is needed.
      const uint32_t c = first + static_cast<uint32_t>((i + 1) % segments);
      orientedTriangle(b, centre, a, c, mesh, normal);
    }
  }
  return mesh;
}

MeshData makePlane(float sizeX, float sizeZ, int cells) {
  cells = std::max(cells, 1);
  MeshData mesh;
  Builder b(mesh);
  // Each side needs one vertex more than it has cells: 2 cells give 9 vertices, shared by
  // neighbouring squares.
  const int n = cells + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(cells);
      const float v = static_cast<float>(j) / static_cast<float>(cells);
      b.vertex({(u - 0.5f) * sizeX, 0.0f, (v - 0.5f) * sizeZ}, {0, 1, 0}, {u, v});
    }
  }
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const auto at = [n](int x, int z) { return static_cast<uint32_t>(z * n + x); };
      // Seen from above, x runs right and z up the screen.
      b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return mesh;
}

MeshData makeQuad(float width, float height) {
  MeshData mesh;
  Builder b(mesh);
  face(b, glm::vec3(0.0f), {0, 0, -1}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
  return mesh;
}

MeshData makeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments, float arcDegrees) {
  ringSegments = std::max(ringSegments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  // The lower limit keeps the rings from all falling on one another, the upper one keeps the tube
  // from covering itself.
  const float arc = glm::radians(std::clamp(arcDegrees, 1.0f, 360.0f));
  MeshData mesh;
  Builder b(mesh);
  // One vertex more than there are segments around the tube, as the seam is doubled to let v end
  // at 1. The ring loop does the same for u.
  const int columns = tubeSegments + 1;
  for (int i = 0; i <= ringSegments; ++i) {
    const float a = arc * static_cast<float>(i) / static_cast<float>(ringSegments);
    const glm::vec3 out{std::cos(a), std::sin(a), 0.0f};
    for (int j = 0; j <= tubeSegments; ++j) {
      const float t = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(tubeSegments);
      const glm::vec3 normal = out * std::cos(t) + glm::vec3(0, 0, std::sin(t));
      b.vertex(out * ringRadius + normal * tubeRadius, normal,
               {static_cast<float>(i) / static_cast<float>(ringSegments),
                static_cast<float>(j) / static_cast<float>(tubeSegments)});
    }
  }
  for (int i = 0; i < ringSegments; ++i) {
    for (int j = 0; j < tubeSegments; ++j) {
      // The corners of one patch. With 3 tube segments there are 4 columns, so i = 1, j = 2 gives
      // a = 6, next = 7, across = 10 and c = 11.
      const uint32_t a = static_cast<uint32_t>(i * columns + j);
      const uint32_t c = static_cast<uint32_t>((i + 1) * columns + j + 1);
      const uint32_t next = a + 1, across = static_cast<uint32_t>((i + 1) * columns + j);
      const glm::vec3 n = mesh.normals[a] + mesh.normals[c];
      orientedTriangle(b, a, across, c, mesh, n);
      orientedTriangle(b, a, c, next, mesh, n);
    }
  }
  return mesh;
}

MeshData makeSphere(float radius, int segments, int rings, bool inward) {
  segments = std::max(segments, 3);
  // With one ring both tests in the index loop would fail and leave a sphere without triangles.
  rings = std::max(rings, 2);
  MeshData mesh;
  Builder b(mesh);
  const int columns = segments + 1;
  // Only the normals flip for an inward sphere; orientedTriangle then turns the winding to match.
  const float sign = inward ? -1.0f : 1.0f;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = glm::pi<float>() * (1.0f - v);  // bottom first
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float azimuth = glm::two_pi<float>() * u;
      const glm::vec3 dir{std::sin(polar) * std::sin(azimuth), std::cos(polar),
                          std::sin(polar) * std::cos(azimuth)};
      b.vertex(dir * radius, dir * sign, {u, v});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r * columns + s);
      const uint32_t up = a + static_cast<uint32_t>(columns);
      // The caps' rows collapse to a point: skip the triangle with no area.
      const glm::vec3 n = (mesh.normals[a] + mesh.normals[up + 1]);
      // a and a + 1 coincide at the bottom, up and up + 1 at the top. Three segments and two rings
      // thus give 6 triangles, not 12.
      if (r > 0) orientedTriangle(b, a, a + 1, up + 1, mesh, n);
      if (r < rings - 1) orientedTriangle(b, a, up + 1, up, mesh, n);
    }
  }
  return mesh;
}

MeshData makeCone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  MeshData mesh;
  Builder b(mesh);
  const glm::vec3 apex{0.0f, height, 0.0f};
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  auto rim = [&](int i) {
    const float a = step * static_cast<float>(i);
    return glm::vec3(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    const glm::vec3 p0 = rim(i), p1 = rim(i + 1);
    // p0 + p1 lies in the base plane and points from the axis towards this side, so the sign of
    // its dot product picks the normal that faces out.
    const glm::vec3 outward = glm::normalize(glm::cross(p0 - apex, p1 - apex));
    // The raw cross product of a front face points away from its normal.
    const glm::vec3 normal = glm::dot(outward, p0 + p1) > 0.0f ? outward : -outward;
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    // Sides share no vertices, which keeps them flat-shaded. The apex takes the middle u: with 4
    // segments, side 1 runs from 0.25 to 0.5 and its tip has 0.375.
    const uint32_t a = b.vertex(p0, normal, {u, 0.0f});
    const uint32_t c = b.vertex(p1, normal, {u + 1.0f / static_cast<float>(segments), 0.0f});
    const uint32_t top = b.vertex(apex, normal, {u + 0.5f / static_cast<float>(segments), 1.0f});
    orientedTriangle(b, a, c, top, mesh, normal);
  }
  const glm::vec3 down{0.0f, -1.0f, 0.0f};
  const uint32_t centre = b.vertex(glm::vec3(0.0f), down, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  for (int i = 0; i < segments; ++i) {
    const glm::vec3 p = rim(i);
    b.vertex(p, down, {0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius});
  }
  for (int i = 0; i < segments; ++i)
    orientedTriangle(b, centre, first + static_cast<uint32_t>(i),
                     first + static_cast<uint32_t>((i + 1) % segments), mesh, down);
  return mesh;
}

// `into` needs as many normals and uvs as positions, or the appended ones land at the wrong index.
// `part` must be another mesh, as its sizes are read while `into` grows.
void appendMesh(MeshData& into, const MeshData& part, const glm::mat4& transform) {
  const uint32_t base = static_cast<uint32_t>(into.positions.size());
  const glm::mat3 linear(transform);
  // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, the
  // direction (1, 1, 0) becomes (0.5, 1, 0). `linear` must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
    // Missing or zero normals become straight up and missing uvs zero, so that the arrays stay in
    // step.
    const glm::vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : glm::vec3(0, 1, 0);
    const float len = glm::length(n);
    into.normals.push_back(len > 0.0f ? n / len : glm::vec3(0, 1, 0));
    into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : glm::vec2(0.0f));
  }
  // A negative determinant means that the transform mirrors, which reverses how triangles turn;
  // swapping two indices turns them back. With base 24, the triangle 0, 1, 2 becomes 24, 26, 25.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const uint32_t a = base + part.indices[i];
    const uint32_t b1 = base + part.indices[i + 1];
    const uint32_t c = base + part.indices[i + 2];
    if (mirrored)
      into.indices.insert(into.indices.end(), {a, c, b1});
    else
      into.indices.insert(into.indices.end(), {a, b1, c});
  }
}

}  // namespace engine
