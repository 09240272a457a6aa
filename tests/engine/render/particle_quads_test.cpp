// The quads the renderer draws for particles: one per live particle, at the
// particle's place through its object's transform, facing the camera; a
// stretched particle is a streak along its motion.
#include "engine/effects/ParticleEffect.h"
#include "engine/render/ParticleQuads.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Plays a burst on an effect and asks for its quads at a chosen time, so no frames have to be
// stepped. The vertices and indices land in the fixture's two vectors, which the tests then
// measure. Members are built in the order they stand: the scene takes the services and the effect
// reference comes out of the scene, so that order has to stay.
struct QuadFixture : ::testing::Test {
  Services services;
  Scene scene{"Particles", services};
  ParticleEffect& effect = scene.createObject("Effect").addComponent<ParticleEffect>();
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;
  ParticleView view;  // at the origin, looking along +z
};

TEST_F(QuadFixture, OneCameraFacingQuadPerLiveParticleAtItsPlace) {
  effect.settings.burst = 3;
  // With no speed the particles stay at the object's origin, which the transform puts at z = 10,
  // so the three quads share one expected centre.
  effect.settings.speed = {0.0f, 0.0f};
  effect.settings.size = {0.5f, 0.5f};
  effect.settings.endSize = 1.0f;
  effect.play();
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), {0, 0, 10});
  EXPECT_EQ(appendParticleQuads(effect, world, view, 0.1, vertices, indices), 3);
  // Four corners and six indices (two triangles) a quad: 3 x 4 = 12 and 3 x 6 = 18.
  ASSERT_EQ(vertices.size(), 12u);
  EXPECT_EQ(indices.size(), 18u);
  for (std::size_t q = 0; q < 12; q += 4) {
    glm::vec3 centre(0.0f);
    for (std::size_t k = 0; k < 4; ++k) centre += vertices[q + k].position * 0.25f;
    EXPECT_NEAR(glm::distance(centre, glm::vec3(0, 0, 10)), 0.0f, 1e-4f);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(vertices[q + k].position.z, 10.0f, 1e-4f) << "square to the view";
    EXPECT_NEAR(glm::distance(vertices[q].position, vertices[q + 1].position), 0.5f, 1e-4f);
  }
  // The call appends, so the old quads have to go before the vectors can show that nothing was
  // added. The lifetime is left at its default here, which must end before 5 s.
  vertices.clear();
  indices.clear();
  EXPECT_EQ(appendParticleQuads(effect, world, view, 5.0, vertices, indices), 0) << "all dead by then";
  EXPECT_TRUE(vertices.empty());
}

TEST_F(QuadFixture, AStretchedParticleIsAStreakAlongItsMotion) {
  effect.settings.burst = 1;
  effect.settings.speed = {0.0f, 0.0f};
  // The bias is the only motion: 10 units a second along x, straight across the view.
  effect.settings.velocityBias = {10.0f, 0.0f, 0.0f};
  effect.settings.size = {0.2f, 0.2f};
  effect.settings.stretch = 0.1f;
  effect.settings.lifetime = {2.0f, 2.0f};
  effect.play();
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), {0, 0, 10});
  ASSERT_EQ(appendParticleQuads(effect, world, view, 0.0, vertices, indices), 1);
  // Corners 0 and 3 lie along the motion, 0 and 1 across it. The streak should be 0.2 + 10 x 0.1 =
  // 1.2 long and stay 0.2 wide.
  const glm::vec3 along = vertices[3].position - vertices[0].position;
  const glm::vec3 across = vertices[1].position - vertices[0].position;
  EXPECT_NEAR(std::abs(along.x), 0.2f + 10.0f * 0.1f, 1e-4f) << "its size and 0.1 s of travel";
  EXPECT_NEAR(glm::length(across), 0.2f, 1e-4f);
}

}  // namespace
}  // namespace engine
