// makeRoadMesh / makeRoadSurface: layout, edges at the road width, normals, winding, closure.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/path/RoadMesh.h"

namespace engine {
namespace {

struct MeshCase {
  const char* name;
  std::vector<glm::vec3> anchors;
  bool closed;
  // All anchors share one height, so the top must face exactly up; otherwise the normals get a
  // looser check.
  bool flat;
};

// Anchor heights are 0, climb, 2 * climb and climb, so 6 gives a road that rises to 12 and comes
// back down to 6, while 0 keeps it level.
std::vector<glm::vec3> gentleS(float climb) {
  return {{0, 0, 0}, {15, climb, 40}, {-10, 2 * climb, 80}, {0, climb, 120}};
}

// Eight anchors 45 degrees apart on a circle of radius 40, starting at (-40, 0, 0) and heading +z.
// The start is not repeated at the end; the closed setting joins the loop.
std::vector<glm::vec3> roundLoop() {
  std::vector<glm::vec3> anchors;
  for (int k = 0; k < 8; ++k) {
    float a = 6.2831853f * k / 8.0f;
    anchors.push_back({-40.0f * std::cos(a), 0.0f, 40.0f * std::sin(a)});
  }
  return anchors;
}

// roadWidth is measured from the centre line to one edge, so 4 makes a slab 8 across. The texture
// repeats every 10 units of road.
const RoadMeshSettings kSettings{.roadWidth = 4.0f, .thickness = 0.5f, .textureTiling = 10.0f};

// Builds the road and its full mesh afresh for each test. The assertion in SetUp is fatal, and
// gtest then skips the test body, so the tests may dereference path without checking it.
class RoadMeshShape : public ::testing::TestWithParam<MeshCase> {
 protected:
  void SetUp() override {
    PathSettings settings;
    settings.closed = GetParam().closed;
    std::optional<BezierPath> built = BezierPath::build(GetParam().anchors, settings);
    ASSERT_TRUE(built);
    path.emplace(std::move(*built));
    mesh = makeRoadMesh(*path, kSettings);
    // A closed road gets one section more than it has vertices, because the first is repeated at
    // the end to join the loop.
    sections = path->vertexCount() + (path->closed() ? 1 : 0);
  }

  std::optional<BezierPath> path;
  MeshData mesh;
  std::size_t sections = 0;
};

TEST_P(RoadMeshShape, IndicesFormValidTriangles) {
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  // Top, underside and two walls, plus end caps on an open road.
  const std::size_t caps = path->closed() ? 0 : 2;
  // Each of the four long faces has its own two vertices per section, as corners shared between
  // faces could not carry different normals. With 11 sections an open road has 88 + 8 = 96
  // vertices and 240 + 12 = 252 indices; a loop has no caps to add.
  EXPECT_EQ(mesh.positions.size(), 4 * 2 * sections + 4 * caps);
  EXPECT_EQ(mesh.indices.size(), 4 * 6 * (sections - 1) + 6 * caps);
  for (std::size_t k = 0; k < mesh.indices.size(); k += 3) {
    // Fatal, because the next lines use these indices to read positions.
    for (std::size_t j = 0; j < 3; ++j) ASSERT_LT(mesh.indices[k + j], mesh.positions.size());
    glm::vec3 a = mesh.positions[mesh.indices[k]], b = mesh.positions[mesh.indices[k + 1]],
              c = mesh.positions[mesh.indices[k + 2]];
    EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-4f) << "degenerate triangle " << k / 3;
  }
}

TEST_P(RoadMeshShape, TopEdgesSitRoadWidthFromTheCentreLine) {
  for (std::size_t k = 0; k < 2 * sections; ++k) {
    const glm::vec3 edge = mesh.positions[k];
    // Two vertices per section, so k / 2 is the section; the modulo sends the extra section of a
    // loop back to vertex 0.
    const glm::vec3 centre = path->positions()[(k / 2) % path->vertexCount()];
    EXPECT_NEAR(glm::distance(edge, centre), kSettings.roadWidth, 1e-4f);
    EXPECT_NEAR(edge.y, centre.y, 1e-4f) << "the road does not bank";
    // Seen from the road itself, the edge is exactly where a car would start to be off it.
    EXPECT_NEAR(glm::distance(path->closestPoint(edge), edge), kSettings.roadWidth, 2e-3f);
    EXPECT_FLOAT_EQ(mesh.uvs[k].x, float(k % 2)) << "u runs from the left edge to the right";
  }
  // The last section's v is the whole length in texture repeats: 50 / 10 = 5 on the straight road.
  EXPECT_FLOAT_EQ(mesh.uvs[2 * sections - 1].y, path->length() / kSettings.textureTiling);
  // The left edge lies to the left of travel.
  EXPECT_LT(glm::dot(mesh.positions[0] - path->positions()[0], path->normals()[0]), 0.0f);
}

TEST_P(RoadMeshShape, NormalsAreUnitAndTopFacesUp) {
  for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
  for (std::size_t k = 0; k < 2 * sections; ++k) {
    // The first 2 * sections vertices are the top and the next 2 * sections the underside. On the
    // hilly road 0.9 allows the normal to lean about 26 degrees from vertical.
    if (GetParam().flat) {
      EXPECT_NEAR(glm::distance(mesh.normals[k], glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::distance(mesh.normals[k + 2 * sections], glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    } else {
      EXPECT_GT(mesh.normals[k].y, 0.9f);
    }
  }
}

TEST_P(RoadMeshShape, WindingIsCounterClockwiseSeenFromTheNormal) {
  // Left-handed world: a front face's raw cross product points away from its normal.
  for (std::size_t k = 0; k < mesh.indices.size(); k += 3) {
    uint32_t ia = mesh.indices[k], ib = mesh.indices[k + 1], ic = mesh.indices[k + 2];
    glm::vec3 face =
        glm::cross(mesh.positions[ib] - mesh.positions[ia], mesh.positions[ic] - mesh.positions[ia]);
    glm::vec3 normal = glm::normalize(face) * -1.0f;
    // The face is compared with the normals of all three corners. 0.98 leaves about 11 degrees,
    // since on bends and slopes a vertex normal can differ from that of the flat triangle.
    for (uint32_t i : {ia, ib, ic})
      ASSERT_GT(glm::dot(normal, mesh.normals[i]), 0.98f) << "triangle " << k / 3;
  }
}

TEST_P(RoadMeshShape, SlabIsClosedWithOutwardFaces) {
  // Divergence theorem: a closed, consistently wound surface encloses the slab's volume. A hole
  // or an inward face changes the sum; the sign flips with the left-handed winding.
  double signedVolume = 0.0;
  for (std::size_t k = 0; k < mesh.indices.size(); k += 3) {
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin. Large
    // terms of opposite sign cancel, so the sum is kept in double.
    glm::dvec3 a = mesh.positions[mesh.indices[k]], b = mesh.positions[mesh.indices[k + 1]],
               c = mesh.positions[mesh.indices[k + 2]];
    signedVolume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  // Length times the cross-section: the straight road gives 50 * 8 * 0.5 = 200, with 2 allowed
  // either way. On a level bend the outer half gains what the inner half loses, so the same
  // formula serves.
  const double expected = double(path->length()) * 2.0 * kSettings.roadWidth * kSettings.thickness;
  EXPECT_NEAR(-signedVolume, expected, 0.01 * expected);
}

// Depends on makeRoadMesh writing the top first, both vertices and indices. The comparison is
// exact, so the two functions must compute the top in the same way.
TEST_P(RoadMeshShape, SurfaceIsTheTopOfTheMesh) {
  MeshData surface = makeRoadSurface(*path, kSettings);
  ASSERT_EQ(surface.positions.size(), 2 * sections);
  ASSERT_EQ(surface.indices.size(), 6 * (sections - 1));
  for (std::size_t k = 0; k < surface.positions.size(); ++k) {
    EXPECT_EQ(surface.positions[k], mesh.positions[k]);
    EXPECT_EQ(surface.normals[k], mesh.normals[k]);
  }
  for (std::size_t k = 0; k < surface.indices.size(); ++k) EXPECT_EQ(surface.indices[k], mesh.indices[k]);
}

INSTANTIATE_TEST_SUITE_P(Road, RoadMeshShape,
                         ::testing::Values(MeshCase{"straight", {{0, 0, 0}, {0, 0, 50}}, false, true},
                                           MeshCase{"winding", gentleS(0.0f), false, true},
                                           MeshCase{"hilly", gentleS(6.0f), false, false},
                                           MeshCase{"loop", roundLoop(), true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RoadMesh, LoopRepeatsItsFirstSectionSoTheTextureRunsOn) {
  PathSettings settings;
  settings.closed = true;
  std::optional<BezierPath> path = BezierPath::build(roundLoop(), settings);
  ASSERT_TRUE(path);
  MeshData top = makeRoadSurface(*path, kSettings);
  // Index of the left vertex of the repeated section, one past the last section made from a vertex
  // of its own.
  const std::size_t last = 2 * path->vertexCount();
  EXPECT_EQ(top.positions[last], top.positions[0]);
  EXPECT_EQ(top.positions[last + 1], top.positions[1]);
  // Same position as the first section but a different v. If the loop reused the first vertices
  // instead, the texture would run back from the end value to 0 within the last segment.
  EXPECT_FLOAT_EQ(top.uvs[last].y, path->length() / kSettings.textureTiling);
  EXPECT_FLOAT_EQ(top.uvs[0].y, 0.0f);
}

// The road lies at height 3, so the underside belongs at 1.5. With no thickness the underside,
// walls and caps all drop out, leaving two vertices per section.
TEST(RoadMesh, ThicknessHangsBelowAndZeroLeavesOnlyTheTop) {
  std::optional<BezierPath> path = BezierPath::build({{0, 3, 0}, {0, 3, 20}});
  ASSERT_TRUE(path);
  RoadMeshSettings settings = kSettings;
  settings.thickness = 1.5f;
  MeshData mesh = makeRoadMesh(*path, settings);
  const std::size_t underside = 2 * path->vertexCount();
  for (std::size_t k = underside; k < 2 * underside; ++k)
    EXPECT_NEAR(mesh.positions[k].y, 3.0f - 1.5f, 1e-5f);
  settings.thickness = 0.0f;
  EXPECT_EQ(makeRoadMesh(*path, settings).positions.size(), underside);
}

struct BadSettingsCase {
  const char* name;
  RoadMeshSettings settings;
  const char* message;
};

class RoadMeshBadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

// A bad setting must not cost the caller the road: the reason goes into error, and the mesh still
// has triangles and finite coordinates.
TEST_P(RoadMeshBadSettings, FallBackToDefaultsAndSaySo) {
  std::optional<BezierPath> path = BezierPath::build({{0, 0, 0}, {0, 0, 20}});
  ASSERT_TRUE(path);
  std::string error;
  MeshData mesh = makeRoadMesh(*path, GetParam().settings, &error);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  ASSERT_FALSE(mesh.indices.empty());
  for (const glm::vec3& p : mesh.positions) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  // v is distance divided by textureTiling, so a tiling of 0 used as given would show up here as
  // infinity or NaN.
  for (const glm::vec2& uv : mesh.uvs) ASSERT_TRUE(std::isfinite(uv.y));
}

// Fields a row leaves out keep their defaults, so one setting is bad at a time. NaN has a row of
// its own because a plain "<= 0" test is false for it and would let it through.
INSTANTIATE_TEST_SUITE_P(
    Road, RoadMeshBadSettings,
    ::testing::Values(BadSettingsCase{"zero_width", {.roadWidth = 0.0f}, "road width"},
                      BadSettingsCase{"nan_width", {.roadWidth = NAN}, "road width"},
                      BadSettingsCase{"negative_thickness", {.thickness = -1.0f}, "thickness"},
                      BadSettingsCase{"zero_tiling", {.textureTiling = 0.0f}, "textureTiling"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine
