// Road slab generation: cross-sections along the path, stitched face by face.
#include "engine/path/RoadMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// One cross-section of the slab at a path vertex.
struct Section {
  glm::vec3 left, right;  // top edges
  glm::vec3 up;           // top surface normal
  glm::vec3 side;         // horizontal right
  // Grows with distance and is not wrapped to 0..1, so the texture has to repeat.
  float v;                // texture coordinate along the road
};

// Works on a copy, leaving the caller's settings untouched. NaN needs the isfinite tests, since it
// would pass a plain comparison with 0. A thickness of 0 is accepted and later means top surface
// only.
RoadMeshSettings sanitized(const RoadMeshSettings& in, std::string* error) {
  RoadMeshSettings out = in;
  const RoadMeshSettings defaults;
  std::string problem;
  if (!std::isfinite(in.roadWidth) || in.roadWidth <= 0.0f) {
    out.roadWidth = defaults.roadWidth;
    problem = "road width must be positive, got " + std::to_string(in.roadWidth);
  } else if (!std::isfinite(in.thickness) || in.thickness < 0.0f) {
    out.thickness = defaults.thickness;
    problem = "road thickness must be 0 or more, got " + std::to_string(in.thickness);
  } else if (!std::isfinite(in.textureTiling) || in.textureTiling <= 0.0f) {
    out.textureTiling = defaults.textureTiling;
    problem = "road textureTiling must be positive, got " + std::to_string(in.textureTiling);
  }
  if (!problem.empty() && error) *error = problem + "; using the default";
  return out;
}

// Yields one section per path vertex, plus a copy of the first for a closed path. With 4 vertices,
// k runs 0 to 4 and section 4 reuses vertex 0.
std::vector<Section> crossSections(const BezierPath& path, const RoadMeshSettings& s) {
  const std::size_t n = path.vertexCount();
  const std::size_t count = path.closed() ? n + 1 : n;
  std::vector<Section> sections(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = k % n;
    const glm::vec3 centre = path.positions()[i];
    const glm::vec3 side = path.normals()[i];
    // Perpendicular to both the way the road runs and its width, so it tilts with slopes.
    glm::vec3 up = glm::cross(path.tangents()[i], side);
    // Tangent x side points up: travel along +z with right at +x gives +y. Swapping the operands
    // would turn the surface normal over. The length test avoids dividing by zero if the two are
    // nearly parallel.
    float len = glm::length(up);
    up = len > 1e-6f ? up / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // The repeated section takes the full length instead of vertex 0's distance. On a loop of
    // length 20 with tiling 5, v ends at 4, so the last quad continues the texture forwards.
    float distance = k == n ? path.length() : path.distances()[i];
    sections[k] = {centre - side * s.roadWidth, centre + side * s.roadWidth, up, side,
                   distance / s.textureTiling};
  }
  return sections;
}

// Appends to a mesh owned by the caller, which must outlive the builder. The three vertex arrays
// grow together, so one index is valid in all of them.
class MeshBuilder {
 public:
  explicit MeshBuilder(MeshData& mesh) : mesh_(mesh) {}

  uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(normal);
    mesh_.uvs.push_back(uv);
    return uint32_t(mesh_.positions.size() - 1);
  }

  // a, b, c, d run counter-clockwise seen from the side the face's normal points to.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Splits the quad along its a-c diagonal; both triangles keep the winding of the four corners.
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c, a, c, d});
  }

 private:
  MeshData& mesh_;
};

// A face swept along the road: one edge pair per section, `first`/`second` chosen so that
// first -> second -> (next second) -> (next first) is counter-clockwise from the normal side.
template <typename EdgeFn, typename NormalFn>
void sweep(MeshBuilder& builder, const std::vector<Section>& sections, EdgeFn edges, NormalFn normalOf) {
  // Indices of the previous section's edge pair; they hold no real vertices until the first pass
  // has run, hence the k > 0 test below.
  uint32_t prevFirst = 0, prevSecond = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const Section& s = sections[k];
    auto [first, second] = edges(s);
    glm::vec3 normal = normalOf(s);
    // Two fresh vertices per section are shared by the quads before and after it within this face,
    // but not with other faces, which need different normals at the same corners. N sections give
    // 2N vertices and N - 1 quads.
    uint32_t a = builder.vertex(first, normal, {0.0f, s.v});
    uint32_t b = builder.vertex(second, normal, {1.0f, s.v});
    if (k > 0) builder.quad(prevFirst, prevSecond, b, a);
    prevFirst = a;
    prevSecond = b;
  }
}

void addTop(MeshBuilder& builder, const std::vector<Section>& sections) {
  sweep(
      builder, sections, [](const Section& s) { return std::pair(s.left, s.right); },
      [](const Section& s) { return s.up; });
}

// Offsets the top edges along -up rather than straight down, so the slab keeps its thickness at
// right angles to the surface on slopes.
void addUndersideAndWalls(MeshBuilder& builder, const std::vector<Section>& sections, float thickness) {
  auto below = [thickness](const Section& s, glm::vec3 p) { return p - s.up * thickness; };
  // Right comes before left here, the reverse of the top, because the face is seen from below.
  // Both walls follow the same rule: left goes bottom to top, right goes top to bottom.
  sweep(
      builder, sections, [&](const Section& s) { return std::pair(below(s, s.right), below(s, s.left)); },
      [](const Section& s) { return -s.up; });
  sweep(
      builder, sections, [&](const Section& s) { return std::pair(below(s, s.left), s.left); },
      [](const Section& s) { return -s.side; });
  sweep(
      builder, sections, [&](const Section& s) { return std::pair(s.right, below(s, s.right)); },
      [](const Section& s) { return s.side; });
}

// Closes one end of an open slab with four vertices of its own, all carrying the outward normal,
// and the texture stretched once over the face.
void addCap(MeshBuilder& builder, const Section& s, glm::vec3 outward, float thickness, bool atStart) {
  glm::vec3 bottomLeft = s.left - s.up * thickness, bottomRight = s.right - s.up * thickness;
  uint32_t tl = builder.vertex(s.left, outward, {0.0f, 0.0f});
  uint32_t tr = builder.vertex(s.right, outward, {1.0f, 0.0f});
  uint32_t br = builder.vertex(bottomRight, outward, {1.0f, 1.0f});
  uint32_t bl = builder.vertex(bottomLeft, outward, {0.0f, 1.0f});
  // The two ends are viewed from opposite directions, so left and right trade places and the
  // corner order must be reversed.
  if (atStart) {
    builder.quad(tl, bl, br, tr);
  } else {
    builder.quad(tl, tr, br, bl);
  }
}

// Shared by both public functions, so the top surface is built by the same steps in each and comes
// out identical for equal settings.
MeshData makeMesh(const BezierPath& path, const RoadMeshSettings& requested, bool topOnly,
                  std::string* error) {
  const RoadMeshSettings settings = sanitized(requested, error);
  const std::vector<Section> sections = crossSections(path, settings);
  const bool solid = !topOnly && settings.thickness > 0.0f;
  const std::size_t sweeps = solid ? 4 : 1;
  MeshData mesh;
  // Two vertices per section and sweep, plus 4 for each of two caps: an open solid road with 3
  // sections needs 4 * 2 * 3 + 8 = 32. The index estimate is slightly high, as it counts one quad
  // per section.
  mesh.positions.reserve(sweeps * 2 * sections.size() + 8);
  mesh.normals.reserve(mesh.positions.capacity());
  mesh.uvs.reserve(mesh.positions.capacity());
  mesh.indices.reserve(sweeps * 6 * sections.size() + 12);
  MeshBuilder builder(mesh);
  // Must stay first: makeRoadMesh promises that the top's vertices and indices start the arrays.
  addTop(builder, sections);
  if (!solid) return mesh;
  addUndersideAndWalls(builder, sections, settings.thickness);
  // A closed road has no ends to cover; its last section already meets the first.
  if (!path.closed()) {
    addCap(builder, sections.front(), -path.tangents().front(), settings.thickness, true);
    addCap(builder, sections.back(), path.tangents().back(), settings.thickness, false);
  }
  return mesh;
}

}  // namespace

MeshData makeRoadMesh(const BezierPath& path, const RoadMeshSettings& settings, std::string* error) {
  return makeMesh(path, settings, false, error);
}

MeshData makeRoadSurface(const BezierPath& path, const RoadMeshSettings& settings, std::string* error) {
  return makeMesh(path, settings, true, error);
}

}  // namespace engine
