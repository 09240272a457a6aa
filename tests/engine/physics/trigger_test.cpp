// Triggers (portals, data cubes): one enter per entry, none while inside or when switched off,
// exact box shapes, deterministic order; plus tags, user data and bad ids.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

// No gravity and no road: the car moves only as the test drives it.
class TriggerTest : public testing::Test {
 protected:
  BodyId addCar(glm::vec3 position) {
    BodyDef car;
    car.shape = BoxShape{{1, 0.5f, 2}};
    car.mass = 1200;
    car.friction = 0;
    car.useGravity = false;
    car.position = position;
    return world.createBody(car);
  }

  BodyId addTrigger(glm::vec3 position, glm::vec3 halfExtents, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    BodyDef trigger;
    trigger.isTrigger = true;
    trigger.shape = BoxShape{halfExtents};
    trigger.position = position;
    trigger.rotation = rotation;
    trigger.tag = "Portal";
    return world.createBody(trigger);
  }

  // Drives along z and returns, per step, whether an enter was reported for this pair.
  std::vector<bool> drive(BodyId car, BodyId trigger, float speed, int steps) {
    std::vector<bool> entered;
    for (int i = 0; i < steps; ++i) {
      world.setVelocity(car, {0, 0, speed});
      world.step(kStep);
      int count = 0;
      for (const TriggerEnter& e : world.triggerEnters()) {
        if (e.body == car && e.trigger == trigger) ++count;
      }
      EXPECT_LE(count, 1) << "duplicate enter at step " << i;
      entered.push_back(count > 0);
    }
    return entered;
  }

  PhysicsWorld world{glm::vec3(0)};
};

int countTrue(const std::vector<bool>& flags) {
  int n = 0;
  for (bool f : flags) n += f ? 1 : 0;
  return n;
}

TEST_F(TriggerTest, EntersOnceOnEachEntryAtTheStepTheBoxesFirstOverlap) {
  BodyId car = addCar({0, 0, 0});
  BodyId portal = addTrigger({0, 0, 15}, {3, 2, 1});
  // Car reaches z = 30 (well past the portal), then drives back through it.
  std::vector<bool> forward = drive(car, portal, 10, 150);
  std::vector<bool> back = drive(car, portal, -10, 150);
  EXPECT_EQ(countTrue(forward), 1);
  EXPECT_EQ(countTrue(back), 1);

  // With the car's front at z + 2 and the portal spanning 14..16, overlap begins at z = 12.
  auto firstOverlapStep = [](float startZ, float speed) {
    for (int i = 0;; ++i) {
      float z = startZ + speed * kStep * float(i + 1);
      if (z + 2 >= 14 && z - 2 <= 16) return i;
    }
  };
  int forwardStep = firstOverlapStep(0, 10);
  int backStep = firstOverlapStep(30, -10);
  EXPECT_TRUE(forward[size_t(forwardStep)]) << "enter not at the first overlapping step";
  EXPECT_TRUE(back[size_t(backStep)]) << "enter not at the first overlapping step";
}

TEST_F(TriggerTest, InactiveTriggerNeverFiresAndFiresAfreshWhenSwitchedOnAroundACar) {
  BodyId car = addCar({0, 0, 0});
  BodyId cube = addTrigger({0, 0, 10}, {2, 2, 2});
  world.setActive(cube, false);
  std::vector<bool> passing = drive(car, cube, 10, 50);  // ends at z = 10, inside the cube
  EXPECT_EQ(countTrue(passing), 0);

  world.setActive(cube, true);
  std::vector<bool> parked = drive(car, cube, 0, 10);
  EXPECT_TRUE(parked[0]);
  EXPECT_EQ(countTrue(parked), 1);
}

TEST_F(TriggerTest, SwitchedOffCarDoesNotEnterAndReentersWhenBack) {
  BodyId car = addCar({0, 0, 9});
  BodyId cube = addTrigger({0, 0, 10}, {2, 2, 2});
  EXPECT_EQ(countTrue(drive(car, cube, 0, 5)), 1);
  world.setActive(car, false);
  EXPECT_EQ(countTrue(drive(car, cube, 0, 5)), 0);
  world.setActive(car, true);
  EXPECT_EQ(countTrue(drive(car, cube, 0, 5)), 1);
  // Off and on again between two steps still counts as leaving and coming back.
  world.setActive(car, false);
  world.setActive(car, true);
  EXPECT_EQ(countTrue(drive(car, cube, 0, 5)), 1);
}

struct ShapeCase {
  const char* name;
  glm::vec3 carPosition;
  bool overlaps;
};

// gtest would otherwise dump the raw bytes, padding included, which memcheck flags as unset.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class RotatedTrigger : public TriggerTest, public testing::WithParamInterface<ShapeCase> {};

// A cube turned 45 degrees about z is a diamond across x/y: its bounding box reaches corners
// that the cube itself does not.
TEST_P(RotatedTrigger, UsesTheTurnedBoxNotItsBounds) {
  const ShapeCase c = GetParam();
  BodyId cube = addTrigger({0, 0, 0}, {1, 1, 1}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  BodyId car = addCar(c.carPosition);
  std::vector<bool> parked = drive(car, cube, 0, 1);
  EXPECT_EQ(parked[0], c.overlaps);
}

INSTANTIATE_TEST_SUITE_P(Placements, RotatedTrigger,
                         testing::Values(ShapeCase{"InsideBoundsOutsideCube", {1.8f, 1.3f, 0}, false},
                                         ShapeCase{"CornerInsideCube", {1.8f, 0.9f, 0}, true},
                                         ShapeCase{"OutsideBounds", {3.0f, 0, 0}, false}),
                         [](const testing::TestParamInfo<ShapeCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(TriggerTest, SimultaneousEntersComeSortedByBodyThenTrigger) {
  BodyId car1 = addCar({0, 0, 0});
  BodyId gate1 = addTrigger({0, 0, 6}, {4.5f, 4, 1});
  BodyId car2 = addCar({5, 0, 0});
  BodyId gate2 = addTrigger({5, 0, 6}, {4.5f, 4, 1});
  for (int i = 0; i < 20 && world.triggerEnters().empty(); ++i) {
    world.setVelocity(car1, {0, 0, 10});
    world.setVelocity(car2, {0, 0, 10});
    world.step(kStep);
  }
  // Each gate is wide enough to take both cars, so all four pairs begin in the same step.
  std::vector<TriggerEnter> expected = {{car1, gate1}, {car1, gate2}, {car2, gate1}, {car2, gate2}};
  EXPECT_EQ(world.triggerEnters(), expected);
}

TEST(PhysicsWorldBookkeeping, TagsAndUserDataRoundTripForEveryKindOfBody) {
  PhysicsWorld world;
  struct Case {
    BodyDef def;
    const char* tag;
    uint64_t userData;
  };
  std::vector<Case> cases(3);
  cases[0].def.isTrigger = true;
  cases[0].tag = "Portal";
  cases[0].userData = 0xFEEDFACECAFEBEEFull;
  cases[1].def.mass = 5;
  cases[1].tag = "DataCube";
  cases[1].userData = 42;
  cases[2].def.shape = TriangleMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1}};
  cases[2].tag = "";
  cases[2].userData = 0;
  std::vector<BodyId> ids;
  for (Case& c : cases) {
    c.def.tag = c.tag;
    c.def.userData = c.userData;
    ids.push_back(world.createBody(c.def));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(ids[i]);
    EXPECT_EQ(world.tag(ids[i]), cases[i].tag);
    EXPECT_EQ(world.userData(ids[i]), cases[i].userData);
  }
}

TEST(PhysicsWorldBookkeeping, BadIdsAndBadShapesReportAndReturnDefaults) {
  std::vector<std::string> errors;
  PhysicsWorld world({0, -9.81f, 0}, [&](const std::string& line) { errors.push_back(line); });
  BodyDef cube;
  cube.mass = 1;
  cube.tag = "DataCube";
  BodyId id = world.createBody(cube);
  world.destroyBody(id);
  EXPECT_FALSE(world.contains(id));
  EXPECT_EQ(world.tag(id), "");
  EXPECT_EQ(world.userData(id), 0u);
  EXPECT_EQ(world.velocity(BodyId{999}), glm::vec3(0));
  EXPECT_EQ(errors.size(), 3u);

  BodyDef emptyMesh;
  emptyMesh.shape = TriangleMeshShape{{{0, 0, 0}, {1, 0, 0}}, {0, 1, 5}};
  EXPECT_FALSE(world.createBody(emptyMesh));
  EXPECT_GT(errors.size(), 3u);
  // A fresh body never reuses the destroyed one's id.
  EXPECT_NE(world.createBody(cube), id);
}

TEST(PhysicsWorldBookkeeping, WithoutAReporterMisuseGoesToTheGameLog) {
  LogCapture log;
  PhysicsWorld world;
  EXPECT_EQ(world.velocity(BodyId{7}), glm::vec3(0));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_EQ(log.errors()[0], "physics: velocity: unknown body 7");
}

}  // namespace
}  // namespace engine
