// The mesh builders: sizes, unit normals pointing out of the solid, the
// winding MeshData.h documents, and that it survives the camera's
// projection as counter-clockwise on screen for faces turned to the camera.
#include "engine/render/Primitives.h"
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds meshes through stored functions, so a failing builder shows up under its own test name,
// and checks them by vector arithmetic alone, with no window or GL context. One table pairs
// builders with the exact vertex and triangle counts they must give; another holds solids around
// the origin, where a point's position tells which way is out. Winding is checked against the
// normals in the mesh's own space and against the signed area after projection, so the two
// conventions have to agree. The last test merges two boxes to check index offsets and mirroring.
struct PrimitiveCase {
  std::string name;
  std::function<MeshData()> build;
  std::size_t vertices;
  std::size_t triangles;
};

std::vector<PrimitiveCase> cases() {
  // The + 1 in the counts is the seam: a ring of s segments has s + 1 vertices, the first place
  // repeated at the end. The torus thus has 13 x 7 = 91 vertices and 2 x 12 x 6 = 144 triangles.
  // The sphere's two pole rows give one triangle a segment instead of two, hence r - 1: 2 x 12 x 4
  // = 96.
  const int s = 12, t = 6, r = 5;
  return {
      {"Box",
       [] {
         return makeBox({2, 1, 4});
       },
       24, 12},
      {"Cylinder", [=] { return makeCylinder(0.5f, 0.3f, s); }, 2 * (s + 1) + 2 * (s + 1), 4 * s},
      {"Plane", [] { return makePlane(10, 6, 3); }, 16, 18},
      {"Quad", [] { return makeQuad(2, 1); }, 4, 2},
      {"Torus", [=] { return makeTorus(5, 1, s, t); }, (s + 1) * (t + 1), 2 * s * t},
      {"Arch", [=] { return makeTorus(5, 1, s, t, 180.0f); }, (s + 1) * (t + 1), 2 * s * t},
      {"Sphere", [=] { return makeSphere(3, s, r); }, (s + 1) * (r + 1), 2 * s * (r - 1)},
      {"Sky", [=] { return makeSphere(3, s, r, true); }, (s + 1) * (r + 1), 2 * s * (r - 1)},
      {"Cone", [=] { return makeCone(2, 3, 5); }, 3 * 5 + 1 + 5, 2 * 5},
  };
}

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsSizeAndUnitNormalsAndIndicesInRange) {
  const MeshData mesh = GetParam().build();
  EXPECT_EQ(mesh.positions.size(), GetParam().vertices);
  // These sizes are asserted, not just expected, because normals and uvs share the positions'
  // indices and the checks that follow make no sense without them.
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  EXPECT_EQ(mesh.indices.size() / 3, GetParam().triangles);
  for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
  for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// Left-handed: the raw cross product of a front face points away from the
// side its normals show.
TEST_P(Primitive, EveryTriangleWindsTheWayItsNormalsFace) {
  const MeshData mesh = GetParam().build();
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec3 cross =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // A triangle with no area has no winding. Its dot product would be about zero and fail below
    // as if it were wound wrongly, so it is caught here under its own message.
    ASSERT_GT(glm::length(cross), 1e-7f) << "degenerate triangle " << i / 3;
    // Smooth meshes have a different normal at each corner; their sum stands for the face. Only
    // the sign of the dot product matters, so it isn't normalised.
    const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    EXPECT_LT(glm::dot(cross, normal), 0.0f) << "triangle " << i / 3;
  }
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, Primitive, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return p.param.name; });

struct SolidCase {
  std::string name;
  std::function<MeshData()> build;
  float outward;  // 1: seen from outside, -1: from inside (a sky)
};

class Solid : public ::testing::TestWithParam<SolidCase> {};

TEST_P(Solid, NormalsPointOutOfTheSolidOrIntoIt) {
  const MeshData mesh = GetParam().build();
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    // The triangle's middle, seen from the origin, serves as the outward direction. That holds for
    // convex shapes with the origin inside; the inner side of a torus would fail it, as its
    // normals point towards the axis.
    const glm::vec3 centre = (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
                              mesh.positions[mesh.indices[i + 2]]) /
                             3.0f;
    EXPECT_GT(glm::dot(mesh.normals[mesh.indices[i]], centre) * GetParam().outward, 0.0f)
        << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, Solid,
    ::testing::Values(SolidCase{"Box",
                                [] {
                                  return makeBox({2, 1, 4});
                                },
                                1.0f},
                      SolidCase{"Cylinder", [] { return makeCylinder(0.5f, 0.3f, 9); }, 1.0f},
                      SolidCase{"Sphere", [] { return makeSphere(3, 10, 6); }, 1.0f},
                      SolidCase{"Sky", [] { return makeSphere(3, 10, 6, true); }, -1.0f}),
    [](const auto& p) { return p.param.name; });

TEST(PrimitiveFacing, PlaneFacesUpAndQuadFacesACameraLookingAlongZ) {
  for (const glm::vec3& n : makePlane(4, 4, 2).normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  for (const glm::vec3& n : makeQuad(1, 1).normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  // The wheel's axle is x: the caps face along it.
  int capVertices = 0;
  // Normals on the round side are square to the axle, so the threshold counts cap vertices only.
  for (const glm::vec3& n : makeCylinder(1, 1, 8).normals) capVertices += std::abs(n.x) > 0.99f ? 1 : 0;
  EXPECT_EQ(capVertices, 2 * (8 + 1));
}

TEST(PrimitiveFacing, ArchStaysAboveItsCentreLine) {
  // Allows the tube's own radius, 0.5, below the centre line, with a little room for rounding.
  for (const glm::vec3& p : makeTorus(5, 0.5f, 16, 6, 180.0f).positions) EXPECT_GT(p.y, -0.5001f);
}

// Seen through the camera, the faces turned to it are counter-clockwise on
// screen and the others clockwise: what glFrontFace(GL_CCW) with back-face
// culling needs.
TEST(PrimitiveFacing, FacesTurnedToTheCameraProjectCounterClockwise) {
  // Beyond the box's +x, +y and -z faces (1.5 and 2 are past 0.5, -6 is past -0.5), so exactly
  // three faces of two triangles each are turned to it.
  const glm::vec3 eye{1.5f, 2.0f, -6.0f};
  const glm::quat look = glm::quatLookAtLH(glm::normalize(-eye), glm::vec3(0, 1, 0));
  const glm::mat4 viewProjection =
      projectionMatrix(60.0f, 16.0f / 9.0f, 0.1f, 100.0f) * viewMatrix(eye, look);
  const MeshData box = makeBox({1, 1, 1});
  int front = 0, back = 0;
  for (std::size_t i = 0; i < box.indices.size(); i += 3) {
    glm::vec2 ndc[3];
    for (int k = 0; k < 3; ++k) {
      const glm::vec4 clip =
          viewProjection * glm::vec4(box.positions[box.indices[i + static_cast<std::size_t>(k)]], 1.0f);
      // The eye is 6.5 from the box's centre and the corners are within 0.87 of it, so w is
      // positive and the division can't flip a triangle.
      ndc[k] = glm::vec2(clip) / clip.w;
    }
    // Twice the triangle's signed area; with y up, positive means counter-clockwise.
    const float area =
        (ndc[1].x - ndc[0].x) * (ndc[2].y - ndc[0].y) - (ndc[2].x - ndc[0].x) * (ndc[1].y - ndc[0].y);
    const glm::vec3 normal = box.normals[box.indices[i]];
    // Decided from the normal, independently of the winding under test. The face is flat, so any
    // of its corners gives the same sign.
    const bool facesCamera = glm::dot(normal, eye - box.positions[box.indices[i]]) > 0.0f;
    if (facesCamera) {
      EXPECT_GT(area, 0.0f) << "triangle " << i / 3;
      ++front;
    } else {
      EXPECT_LT(area, 0.0f) << "triangle " << i / 3;
      ++back;
    }
  }
  EXPECT_EQ(front, 6) << "three faces of the box face this camera";
  EXPECT_EQ(back, 6);
}

TEST(AppendMesh, MovesPiecesAndKeepsTheWindingUnderAMirror) {
  MeshData merged;
  appendMesh(merged, makeBox({1, 1, 1}), glm::translate(glm::mat4(1.0f), {0, 0, 5}));
  // A scale of -1 on one axis turns the winding round, so appendMesh must swap the index order of
  // this piece for the check below to hold.
  appendMesh(merged, makeBox({1, 1, 1}), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
  ASSERT_EQ(merged.positions.size(), 48u);
  ASSERT_EQ(merged.indices.size(), 72u);
  for (std::size_t i = 0; i < 24; ++i) EXPECT_NEAR(merged.positions[i].z, 5.0f, 0.5001f);
  for (std::size_t i = 0; i < merged.indices.size(); i += 3) {
    const uint32_t a = merged.indices[i], b = merged.indices[i + 1], c = merged.indices[i + 2];
    const glm::vec3 cross =
        glm::cross(merged.positions[b] - merged.positions[a], merged.positions[c] - merged.positions[a]);
    EXPECT_LT(glm::dot(cross, merged.normals[a]), 0.0f) << "triangle " << i / 3;
    // A box has 24 vertices and 36 indices, so from index 36 on the values must be shifted by 24.
    // Without the shift the second piece would draw the first one's corners again.
    EXPECT_GE(merged.indices[i], i < 36 ? 0u : 24u) << "second piece indexes its own vertices";
  }
}

}  // namespace
}  // namespace engine
