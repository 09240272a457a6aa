/*
 * Checks the pose arithmetic of scene transforms, and beside it the seeded random source and the
 * table of named shader values. Hand-worked cases fix the conventions: forward is +z, a positive
 * yaw turns it towards +x, and a child's pose is scaled, turned and then moved by its parent. A
 * long random run then compares the poses that transforms report with recursive functions that
 * work them out from the local fields up to the root. That run draws its steps from the same
 * random class, with a fixed seed, so a failing step number can be reached again.
 */
#include "engine/core/Random.h"
#include "engine/core/ShaderGlobals.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace {

// Room for rounding in the hand-worked cases. The random run uses exact equality instead.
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
  // The angle is in degrees. A quarter turn about y takes +z to +x and +x to -z.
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
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 to x = 12.
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(child.transform().lossyScale(), {2, 2, 2});

  // Going back through the parent, the offset (0, 5, 4) turns to (-4, 5, 0) and halves to a local
  // position of (-2, 2.5, 0).
  child.transform().setPosition({10, 5, 4});
  expectNear(child.transform().position(), {10, 5, 4});
  const glm::quat world = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  child.transform().setRotation(world);
  // The dot product of two unit quaternions is 1 when they are equal. Under a parent turned by 90
  // degrees, the local turn has to be -60.
  EXPECT_NEAR(glm::dot(child.transform().rotation(), world), 1.0f, kEps);
}

// The world pose worked out from scratch, up the hierarchy, as a transform
// without any remembered pose would.
glm::mat4 freshLocalToWorld(const engine::Transform& t) {
  // The order and grouping of these products matter: float rounding depends on them, and the
  // results are compared to the bit.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) *
                          glm::scale(glm::mat4(1.0f), t.localScale);
  return t.parent() ? freshLocalToWorld(*t.parent()) * local : local;
}
glm::quat freshRotation(const engine::Transform& t) {
  return t.parent() ? freshRotation(*t.parent()) * t.localRotation : t.localRotation;
}
glm::vec3 freshScale(const engine::Transform& t) {
  // Scales multiply axis by axis and ignore rotation, so under a turned parent with uneven scale
  // this is only an approximation of the real shape.
  return t.parent() ? freshScale(*t.parent()) * t.localScale : t.localScale;
}
glm::vec3 freshPosition(const engine::Transform& t) {
  return t.parent() ? glm::vec3(freshLocalToWorld(*t.parent()) * glm::vec4(t.localPosition, 1.0f))
                    : t.localPosition;
}

TEST(Transform, WorldPoseAlwaysMatchesTheHierarchyAfterAnyChange) {
  // Reads, local writes (also of a value to itself), re-parenting and the
  // setters in a seeded random order: every read must give, to the bit, what
  // working the pose out from scratch gives.
  engine::Services services;
  engine::Scene scene("T", services);
  std::vector<engine::Transform*> all;
  // Object i hangs under (i - 1) / 2: 1 and 2 under 0, 3 and 4 under 1, 7 under 3. The tree starts
  // four levels deep.
  for (int i = 0; i < 8; ++i)
    all.push_back(&scene.createObject("o", i > 0 ? &all[(i - 1) / 2]->gameObject() : nullptr).transform());
  engine::Random random(19);
  auto pick = [&](uint32_t count) { return static_cast<int>(random.nextU32() % count); };
  auto any = [&] { return all[static_cast<std::size_t>(pick(static_cast<uint32_t>(all.size())))]; };
  auto value = [&] { return random.range(-3.0f, 3.0f); };
  for (int step = 0; step < 4000; ++step) {
    engine::Transform& t = *any();
    switch (pick(7)) {
      case 0:
        t.localPosition[pick(3)] = value();
        break;
      case 1:
        // The last argument is w, at least 0.5 here, so the quaternion can't have zero length when
        // it is normalized.
        t.localRotation = glm::normalize(glm::quat(value(), value(), value(), value() + 3.5f));
        break;
      case 2:
        // Scales stay between 0.5 and 6.5. A zero would leave setPosition on a child with no
        // inverse to use.
        t.localScale[pick(3)] = value() + 3.5f;
        break;
      case 3: {
        engine::Transform* other = any();
        // Only to an object that is not below this one, to keep a tree.
        bool below = false;
        // The walk starts at the chosen object itself, so picking t as its own parent is caught
        // too. In either case t becomes a root.
        for (engine::Transform* up = other; up; up = up->parent()) below = below || up == &t;
        t.setParent(below ? nullptr : other);
        break;
      }
      case 4:
        t.setPosition({value(), value(), value()});
        break;
      case 5:
        t.rotateLocal({0, 1, 0}, value() * 30.0f);
        break;
      default:
        t.localPosition = glm::vec3(t.localPosition);
        break;
    }
    // Drawn apart from the object just changed, so a read often meets changes made higher up, or
    // several steps earlier.
    engine::Transform& read = *any();
    ASSERT_EQ(read.localToWorld(), freshLocalToWorld(read)) << "step " << step;
    ASSERT_EQ(read.rotation(), freshRotation(read)) << "step " << step;
    ASSERT_EQ(read.position(), freshPosition(read)) << "step " << step;
    ASSERT_EQ(read.lossyScale(), freshScale(read)) << "step " << step;
  }
}

TEST(Transform, LookRotationPointsForwardAlongTheDirection) {
  // Includes a half turn, a direction straight up, where a cross product with the up axis
  // vanishes, and directions that aren't of unit length.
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
    // Draws from c on each pass, so the three generators stay in step. One differing value in the
    // thousand is enough.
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
  // The name was set as a vector only; values are kept apart by type, so asking for a float finds
  // nothing.
  EXPECT_FALSE(globals.getFloat("_CharacterPosition").has_value()) << "a vector is not a float";
  EXPECT_FALSE(globals.getMatrix("_Missing").has_value());
}

}  // namespace
