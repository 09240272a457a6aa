#include "engine/core/Random.h"
#include "engine/core/ShaderGlobals.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace {

constexpr float kEps = 1e-5f;

void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(Transform, PositiveYawTurnsForwardToTheRight) {
  engine::Services services;
  engine::Scene scene("T", services);
  auto& t = scene.createObject("car").transform();
  expectNear(t.forward(), {0, 0, 1});
  t.rotateLocal({0, 1, 0}, 90.0f);
  expectNear(t.forward(), {1, 0, 0});
  expectNear(t.right(), {0, 0, -1});
}

TEST(Transform, ChildWorldPoseFollowsParentAndSetPositionInvertsIt) {
  engine::Services services;
  engine::Scene scene("T", services);
  auto& parent = scene.createObject("p");
  auto& child = scene.createObject("c", &parent);
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  parent.transform().localScale = {2, 2, 2};
  child.transform().localPosition = {0, 0, 1};
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(child.transform().lossyScale(), {2, 2, 2});

  child.transform().setPosition({10, 5, 4});
  expectNear(child.transform().position(), {10, 5, 4});
  const glm::quat world = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  child.transform().setRotation(world);
  EXPECT_NEAR(glm::dot(child.transform().rotation(), world), 1.0f, kEps);
}

TEST(Transform, LookRotationPointsForwardAlongTheDirection) {
  const glm::vec3 cases[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
  for (const auto& d : cases) {
    const glm::quat q = engine::lookRotation(d);
    expectNear(q * glm::vec3(0, 0, 1), glm::normalize(d));
  }
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const float x = a.range(0.95f, 1.05f);
    EXPECT_EQ(x, b.range(0.95f, 1.05f));
    EXPECT_GE(x, 0.95f);
    EXPECT_LE(x, 1.05f);
    differs |= x != c.range(0.95f, 1.05f);
  }
  EXPECT_TRUE(differs);
}

TEST(ShaderGlobals, KeepsTheLastValueOfEachTypeByName) {
  engine::ShaderGlobals globals;
  globals.setVector("_CharacterPosition", {1, 2, 3, 0});
  globals.setVector("_CharacterPosition", {4, 5, 6, 0});
  globals.setFloat("_SkyboxFade", 0.5f);
  EXPECT_EQ(globals.getVector("_CharacterPosition"), glm::vec4(4, 5, 6, 0));
  EXPECT_EQ(globals.getFloat("_SkyboxFade"), 0.5f);
  EXPECT_FALSE(globals.getFloat("_CharacterPosition").has_value()) << "a vector is not a float";
  EXPECT_FALSE(globals.getMatrix("_Missing").has_value());
}

}  // namespace
