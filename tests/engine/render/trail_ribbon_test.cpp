// The camera-facing ribbon the renderer builds from a light trail's points
// (the history itself: tests/engine/effects/trail_effect_test.cpp).
#include "engine/effects/Light.h"
#include "engine/effects/TrailEffect.h"
#include "engine/render/TrailRibbon.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// The trail is a reference to a component inside the scene, so the scene must be declared, and
// thus built, before it.
struct TrailFixture : ::testing::Test {
  Services services;
  Scene scene{"Trails", services};
  TrailEffect& trail = scene.createObject("Trail").addComponent<TrailEffect>();
};

// Five points give five vertex pairs, and the four stretches between them give four quads of two
// triangles, or six indices, each.
TEST_F(TrailFixture, TheRibbonFacesTheCameraAndFadesWithAge) {
  trail.width = 0.5f;
  trail.lifetime = 2.0f;
  trail.color = {1.0f, 0.0f, 1.0f, 0.8f};
  trail.minVertexDistance = 0.0f;
  // Points are half a second apart, from time 0 to 2. Seen at time 2.0 their ages run from 2.0,
  // the full lifetime, down to 0.
  for (int i = 0; i <= 4; ++i) trail.recordPoint({0, 0, static_cast<float>(i)}, 0.5 * i);
  const glm::vec3 camera{0, 5, -10};
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;
  appendTrailRibbon(trail, camera, 2.0, vertices, indices);
  ASSERT_EQ(vertices.size(), 10u);
  EXPECT_EQ(indices.size(), 4u * 6u);

  // Each step of two takes the pair of vertices on either side of one trail point. The line across
  // the pair must be at right angles both to the trail, which runs along z, and to the direction
  // towards the camera.
  for (std::size_t i = 0; i < vertices.size(); i += 2) {
    const glm::vec3 across = vertices[i + 1].position - vertices[i].position;
    const glm::vec3 centre = (vertices[i + 1].position + vertices[i].position) * 0.5f;
    EXPECT_NEAR(glm::dot(across, glm::vec3(0, 0, 1)), 0.0f, 1e-4f) << "across the way it runs";
    EXPECT_NEAR(glm::dot(across, glm::normalize(camera - centre)), 0.0f, 1e-4f) << "square to the view";
  }
  // Oldest first: the first pair is at the end of its life, the last is new.
  EXPECT_NEAR(vertices.front().color.w, 0.0f, 1e-5f);
  // The newest point has age 0 and keeps the trail's full alpha of 0.8 and, below, its full width
  // of 0.5.
  EXPECT_NEAR(vertices.back().color.w, 0.8f, 1e-5f);
  EXPECT_NEAR(glm::distance(vertices[8].position, vertices[9].position), 0.5f, 1e-4f);
  EXPECT_LT(glm::distance(vertices[0].position, vertices[1].position), 0.5f) << "older is narrower";
}

TEST_F(TrailFixture, ATireTrackLiesFlatAndBreaksWhereItStoppedEmitting) {
  // Without facing the camera the ribbon lies level, so the camera position passed below must not
  // tilt it.
  trail.faceCamera = false;
  trail.width = 0.4f;
  trail.lifetime = 10.0f;
  trail.minVertexDistance = 0.0f;
  for (int i = 0; i < 3; ++i) trail.recordPoint({0, 0, static_cast<float>(i)}, 0.1 * i);
  trail.recordGap();  // a frame without sliding
  for (int i = 6; i < 9; ++i) trail.recordPoint({0, 0, static_cast<float>(i)}, 0.1 * i);
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;
  appendTrailRibbon(trail, {0, 5, -10}, 0.8, vertices, indices);
  ASSERT_EQ(vertices.size(), 12u);
  EXPECT_EQ(indices.size(), 4u * 6u) << "two pieces of two quads; nothing joins z = 2 to z = 6";
  // Six indices make one quad. Neighbouring points are 1 apart, while a quad bridging the gap from
  // z = 2 to z = 6 would span 4.
  for (std::size_t q = 0; q < indices.size(); q += 6) {
    float lowest = 1e9f, highest = -1e9f;
    for (std::size_t k = q; k < q + 6; ++k) {
      lowest = std::min(lowest, vertices[indices[k]].position.z);
      highest = std::max(highest, vertices[indices[k]].position.z);
    }
    EXPECT_LE(highest - lowest, 1.0f + 1e-4f) << "each quad spans one step of the track";
  }
  for (const RibbonVertex& v : vertices) EXPECT_NEAR(v.position.y, 0.0f, 1e-5f) << "flat on the road";
  // The last pair belongs to the newest point, recorded at the time of drawing, so it has not
  // narrowed yet.
  EXPECT_NEAR(glm::distance(vertices[10].position, vertices[11].position), 0.4f, 1e-3f);
}

// A single point has no direction to run in, so neither vertices nor indices are added.
TEST_F(TrailFixture, ATrailWithOnePointMakesNoRibbon) {
  trail.recordPoint({1, 2, 3}, 0.0);
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;
  appendTrailRibbon(trail, {0, 0, -5}, 0.0, vertices, indices);
  EXPECT_TRUE(vertices.empty());
  EXPECT_TRUE(indices.empty());
}

}  // namespace
}  // namespace engine
