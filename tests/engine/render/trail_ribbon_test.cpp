// The camera-facing ribbon the renderer builds from a light trail's points
// (the history itself: tests/engine/effects/trail_effect_test.cpp).
#include "engine/effects/Light.h"
#include "engine/effects/TrailEffect.h"
#include "engine/render/TrailRibbon.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <vector>

namespace engine {
namespace {

struct TrailFixture : ::testing::Test {
  Services services;
  Scene scene{"Trails", services};
  TrailEffect& trail = scene.createObject("Trail").addComponent<TrailEffect>();
};

TEST_F(TrailFixture, TheRibbonFacesTheCameraAndFadesWithAge) {
  trail.width = 0.5f;
  trail.lifetime = 2.0f;
  trail.color = {1.0f, 0.0f, 1.0f, 0.8f};
  trail.minVertexDistance = 0.0f;
  for (int i = 0; i <= 4; ++i) trail.recordPoint({0, 0, static_cast<float>(i)}, 0.5 * i);
  const glm::vec3 camera{0, 5, -10};
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;
  appendTrailRibbon(trail, camera, 2.0, vertices, indices);
  ASSERT_EQ(vertices.size(), 10u);
  EXPECT_EQ(indices.size(), 4u * 6u);

  for (std::size_t i = 0; i < vertices.size(); i += 2) {
    const glm::vec3 across = vertices[i + 1].position - vertices[i].position;
    const glm::vec3 centre = (vertices[i + 1].position + vertices[i].position) * 0.5f;
    EXPECT_NEAR(glm::dot(across, glm::vec3(0, 0, 1)), 0.0f, 1e-4f) << "across the way it runs";
    EXPECT_NEAR(glm::dot(across, glm::normalize(camera - centre)), 0.0f, 1e-4f) << "square to the view";
  }
  // Oldest first: the first pair is at the end of its life, the last is new.
  EXPECT_NEAR(vertices.front().color.w, 0.0f, 1e-5f);
  EXPECT_NEAR(vertices.back().color.w, 0.8f, 1e-5f);
  EXPECT_NEAR(glm::distance(vertices[8].position, vertices[9].position), 0.5f, 1e-4f);
  EXPECT_LT(glm::distance(vertices[0].position, vertices[1].position), 0.5f) << "older is narrower";
}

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
