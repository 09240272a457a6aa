// A car box on road meshes: landing, driving by setVelocity, freezing axes and coming to an exact
// stop, and repeatability.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Puts a 2 x 1 x 4 box on generated triangle roads, or in empty air, and checks what PhysicsWorld
// reports after fixed steps of 0.02 s. Small builders supply the road mesh, the car definition and
// the matching height and tilt of a slope, so expected positions come from plain geometry. The
// tests build their own worlds, so no physics state passes from one to the next. Those that drive
// set the velocity before every step and read the pose after it. Rest is checked with exact
// equality, everything else mostly with tolerances.
constexpr float kStep = 0.02f;
const glm::vec3 kCarHalfExtents{1, 0.5f, 2};

// A straight road rising along +z, a grid of square cells cut into two triangles each. With
// cell = 1 the car's 2 x 4 footprint lines up exactly with triangle edges, the layout where
// Bullet's contact normals are most easily thrown sideways. Like the game's road it may have
// side walls hanging 1 m down from its edges.
TriangleMeshShape roadGrid(float slopeDegrees, float cell, bool sideWalls = false) {
  const float zFrom = -20, zTo = 120, halfWidth = 4;
  // Rounds to whole cells, so the right edge can miss +4: a cell of 0.7 gives 11 columns, and the
  // road then spans x = -4 to 3.7.
  int columns = int(std::lround(2 * halfWidth / cell));
  int rows = int(std::lround((zTo - zFrom) / cell));
  float rise = std::tan(glm::radians(slopeDegrees));
  TriangleMeshShape mesh;
  // Both loops run one past the cell count because n cells need n + 1 lines of vertices.
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      float z = zFrom + float(r) * cell;
      mesh.positions.push_back({-halfWidth + float(c) * cell, z * rise, z});
    }
  }
  // Relies on the row-by-row push order above: with 8 columns a row holds 9 vertices, so at(2, 3)
  // is 21.
  auto at = [columns](int r, int c) { return uint32_t(r * (columns + 1) + c); };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Both triangles of a cell are wound so that their normals point up, and they share the
      // diagonal from (r, c + 1) to (r + 1, c).
      mesh.indices.insert(mesh.indices.end(), {at(r, c), at(r + 1, c), at(r, c + 1)});
      mesh.indices.insert(mesh.indices.end(), {at(r, c + 1), at(r + 1, c), at(r + 1, c + 1)});
    }
  }
  if (sideWalls) {
    for (int side = 0; side < 2; ++side) {
      int c = side == 0 ? 0 : columns;
      for (int r = 0; r < rows; ++r) {
        uint32_t top0 = at(r, c), top1 = at(r + 1, c);
        // Must be read before the two pushes: it is the index the first new vertex gets, and the
        // second gets bottom0 + 1.
        auto bottom0 = uint32_t(mesh.positions.size());
        mesh.positions.push_back(mesh.positions[top0] - glm::vec3(0, 1, 0));
        mesh.positions.push_back(mesh.positions[top1] - glm::vec3(0, 1, 0));
        mesh.indices.insert(mesh.indices.end(), {top0, bottom0, top1, top1, bottom0, bottom0 + 1});
      }
    }
  }
  return mesh;
}

// The same plane as roadGrid builds, passing through y = 0 at z = 0.
float roadHeight(float slopeDegrees, float z) {
  return z * std::tan(glm::radians(slopeDegrees));
}

// Rotation that lays the car along a road rising toward +z.
glm::quat alongSlope(float slopeDegrees) {
  // The angle is negative because a positive turn about +x tips +z downward. At 25 degrees the
  // car's forward axis becomes about (0, 0.42, 0.91).
  return glm::angleAxis(-glm::radians(slopeDegrees), glm::vec3(1, 0, 0));
}

// Measures the whole rotation away from identity, so yaw counts as well as pitch and roll.
float tiltDegrees(glm::quat q) {
  return glm::degrees(glm::angle(q));
}

BodyDef carDef(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  BodyDef car;
  car.shape = BoxShape{kCarHalfExtents};
  car.mass = 1200;
  // Without friction the road neither slows a driven car nor holds one on a slope, which lets the
  // tests compare speed and distance with simple formulas.
  car.friction = 0;
  car.position = position;
  car.rotation = rotation;
  return car;
}

struct RoadWorld {
  explicit RoadWorld(float slopeDegrees, float cell, bool sideWalls = false) {
    BodyDef road;
    road.shape = roadGrid(slopeDegrees, cell, sideWalls);
    road.tag = "Road";
    world.createBody(road);
  }
  PhysicsWorld world;
};

class DroppedCar : public testing::TestWithParam<float> {};

TEST_P(DroppedCar, RestsOnTheRoadSurface) {
  RoadWorld road(0, GetParam());
  BodyId car = road.world.createBody(carDef({0, 0.8f, 0}));
  // Tracked over every step, since a car that sank on impact and was pushed out again would still
  // end at the right height.
  float lowest = 1e9f;
  for (int i = 0; i < 100; ++i) {
    road.world.step(kStep);
    lowest = std::min(lowest, road.world.position(car).y);
  }
  glm::vec3 p = road.world.position(car);
  EXPECT_GT(lowest, 0.45f) << "sank into the road on landing";
  EXPECT_NEAR(p.y, 0.5f, 0.01f);
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_LT(tiltDegrees(road.world.rotation(car)), 0.5f);
  EXPECT_TRUE(road.world.isAtRest(car));
  EXPECT_EQ(road.world.velocity(car), glm::vec3(0));
}

// 1 m cells line up with the car's sides, 0.7 m cells do not, and 4 m cells are as long as the
// car, with a vertex right under its centre.
INSTANTIATE_TEST_SUITE_P(CellSizes, DroppedCar, testing::Values(1.0f, 0.7f, 4.0f));

struct DriveCase {
  float cell;
  float laneOffset;  // 3.6: the car hangs 0.6 m over the road's edge
  bool sideWalls;
};

// gtest would otherwise dump the raw bytes, padding included, which memcheck flags as unset.
void PrintTo(const DriveCase& c, std::ostream* os) {
  *os << "cell " << c.cell << ", lane " << c.laneOffset << (c.sideWalls ? ", walls" : "");
}

class DrivenCar : public testing::TestWithParam<DriveCase> {};

TEST_P(DrivenCar, KeepsTheSetSpeedAndItsLane) {
  const DriveCase c = GetParam();
  RoadWorld road(0, c.cell, c.sideWalls);
  BodyId car = road.world.createBody(carDef({c.laneOffset, 0.5f, 0}));
  const glm::vec3 velocity{0, 0, 10};
  const int steps = 150;
  glm::vec3 start = road.world.position(car);
  for (int i = 0; i < steps; ++i) {
    // Sets y to 0 as well, so downward speed gained from gravity does not carry over between
    // steps.
    road.world.setVelocity(car, velocity);
    road.world.step(kStep);
    glm::vec3 p = road.world.position(car);
    ASSERT_NEAR(p.x, start.x, 1e-3f) << "pushed sideways at step " << i;
    ASSERT_NEAR(p.y, 0.5f, 0.01f) << "left the road surface at step " << i;
    // Read after the step and before the next setVelocity, which would wipe out any sideways kick.
    ASSERT_NEAR(road.world.velocity(car).x, 0, 0.01f) << "sideways kick at step " << i;
  }
  float travelled = road.world.position(car).z - start.z;
  // 10 m/s for 150 steps of 0.02 s is 30 m, well short of the road's end at z = 120.
  EXPECT_NEAR(travelled, velocity.z * kStep * steps, 0.01f);
  EXPECT_LT(tiltDegrees(road.world.rotation(car)), 0.5f);
}

// At lane 0 the car's sides lie at x = -1 and 1, on the lines of the 1 m grid; lane 0.37 moves
// them to -0.63 and 1.37, between lines.
INSTANTIATE_TEST_SUITE_P(Layouts, DrivenCar,
                         testing::Values(DriveCase{1.0f, 0, false}, DriveCase{0.7f, 0, false},
                                         DriveCase{1.0f, 0.37f, false}, DriveCase{1.0f, 3.6f, true}));

struct FreezeCase {
  float slopeDegrees;
  float cell;
  bool drivingWhenFrozen;  // else dropped level from just above the road
};

void PrintTo(const FreezeCase& c, std::ostream* os) {
  *os << c.slopeDegrees << " deg, cell " << c.cell << (c.drivingWhenFrozen ? ", driving" : "");
}

class FrozenCar : public testing::TestWithParam<FreezeCase> {};

// The game freezes x/z on a moving car, then scales its velocity down every step until it reads
// exactly zero; that loop must end within about a second, and the car must neither creep nor
// jitter once it has read zero.
TEST_P(FrozenCar, StopsExactlyInPlace) {
  const FreezeCase c = GetParam();
  RoadWorld road(c.slopeDegrees, c.cell);
  PhysicsWorld& world = road.world;
  const float z0 = 5.3f;
  // Leaves y and all rotation free, so the car can still settle onto the slope.
  const uint32_t freezeXZ = FreezePositionX | FreezePositionZ;
  BodyId car;
  if (c.drivingWhenFrozen) {
    glm::quat along = alongSlope(c.slopeDegrees);
    // The centre sits 0.5 m from the road measured square to it, which is more when measured
    // straight up: about 0.552 m at 25 degrees.
    float up = 0.5f / std::cos(glm::radians(c.slopeDegrees));
    car = world.createBody(carDef({0.2f, roadHeight(c.slopeDegrees, z0) + up, z0}, along));
    for (int i = 0; i < 25; ++i) {
      world.setVelocity(car, along * glm::vec3(0, 0, 10));
      world.step(kStep);
    }
    // Only x and z speed are removed here. On a 25 degree slope 10 m/s along the road has about
    // 4.2 m/s of upward speed, and that is what the loop below has to bring to zero.
    world.setConstraints(car, freezeXZ);
  } else {
    // Level, with its uphill end 10 cm clear of the road.
    float clear = 0.6f + kCarHalfExtents.z * std::tan(glm::radians(c.slopeDegrees));
    // At 25 degrees clear is about 1.53: the road climbs 0.93 over the 2 m to the uphill end and
    // the underside is 0.5 below the centre, which leaves 0.1.
    BodyDef def = carDef({0.2f, roadHeight(c.slopeDegrees, z0) + clear, z0});
    def.constraints = freezeXZ;
    car = world.createBody(def);
  }
  glm::vec3 frozenAt = world.position(car);
  ASSERT_EQ(world.velocity(car).x, 0);
  ASSERT_EQ(world.velocity(car).z, 0);

  int stoppedAfter = -1;
  for (int i = 0; i < 150; ++i) {
    // The game's stop routine; a car dropped into place is just left to settle.
    if (c.drivingWhenFrozen) world.setVelocity(car, world.velocity(car) * 0.8f);
    world.step(kStep);
    glm::vec3 p = world.position(car);
    ASSERT_EQ(p.x, frozenAt.x) << "step " << i;
    ASSERT_EQ(p.z, frozenAt.z) << "step " << i;
    // Scaling by 0.8 alone would not get here: after 50 steps it still leaves about 0.000014 of
    // the speed. The exact zero has to come from the world.
    bool stopped = world.velocity(car) == glm::vec3(0);
    if (stoppedAfter < 0 && stopped) stoppedAfter = i;
    if (stoppedAfter >= 0) {
      ASSERT_TRUE(stopped) << "moving again at step " << i;
    }
  }
  // Needed before the upper limit, because the initial -1 would pass that check.
  ASSERT_GE(stoppedAfter, 0) << "never read exactly zero";
  EXPECT_LE(stoppedAfter, 50);
  float expectedLift = 0.5f / std::cos(glm::radians(c.slopeDegrees));
  glm::vec3 p = world.position(car);
  // Also shows that a car dropped level has tipped onto the slope: at 25 degrees, staying level on
  // its uphill edge would hold the centre about 1.43 m up instead of 0.55.
  EXPECT_NEAR(p.y - roadHeight(c.slopeDegrees, p.z), expectedLift, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Slopes, FrozenCar,
                         testing::Values(FreezeCase{0, 1, true}, FreezeCase{12, 1, true},
                                         FreezeCase{25, 0.7f, true}, FreezeCase{12, 0.7f, false},
                                         FreezeCase{25, 1, false}));

TEST(RestRule, RestingCarStaysPutForZeroAndDrivesOffForRealSpeed) {
  RoadWorld road(0, 1);
  BodyId car = road.world.createBody(carDef({0, 0.6f, 0}));
  for (int i = 0; i < 60; ++i) road.world.step(kStep);
  ASSERT_TRUE(road.world.isAtRest(car));
  glm::vec3 restingAt = road.world.position(car);

  // A resting car reads zero, so this writes zero back, which must not wake it.
  road.world.setVelocity(car, road.world.velocity(car));
  road.world.step(kStep);
  EXPECT_TRUE(road.world.isAtRest(car));
  EXPECT_EQ(road.world.position(car), restingAt);

  // Handing a body back the pose it reports is no teleport.
  for (int i = 0; i < 10; ++i) {
    road.world.setPose(car, road.world.position(car), road.world.rotation(car));
    EXPECT_TRUE(road.world.isAtRest(car)) << "step " << i;
    road.world.step(kStep);
  }
  EXPECT_EQ(road.world.position(car), restingAt);

  for (int i = 0; i < 50; ++i) {
    road.world.setVelocity(car, {0, 0, 5});
    road.world.step(kStep);
  }
  EXPECT_FALSE(road.world.isAtRest(car));
  // 50 steps at 5 m/s cover 5 m. One step is 0.1 m, so losing even the first one while waking
  // would fail the 0.01 tolerance.
  EXPECT_NEAR(road.world.position(car).z - restingAt.z, 5.0f, 0.01f);
}

TEST(RestRule, FrictionlessBoxStillSlidesDownASlope) {
  const float slope = 10;
  RoadWorld road(slope, 0.7f);
  glm::quat along = alongSlope(slope);
  float up = 0.5f / std::cos(glm::radians(slope));
  BodyId car = road.world.createBody(carDef({0, roadHeight(slope, 50) + up, 50}, along));
  const int steps = 100;
  for (int i = 0; i < steps; ++i) {
    road.world.step(kStep);
    // After the first step the box moves at only about 0.034 m/s, so low speed alone must not
    // count as rest.
    ASSERT_FALSE(road.world.isAtRest(car)) << "pinned to the slope at step " << i;
  }
  float seconds = steps * kStep;
  float frictionless = 0.5f * 9.81f * std::sin(glm::radians(slope)) * seconds * seconds;
  // The change in z is horizontal; dividing by the cosine gives the distance along the slope,
  // about 3.4 m here.
  float slid = (50 - road.world.position(car).z) / std::cos(glm::radians(slope));
  EXPECT_NEAR(slid, frictionless, 0.1f * frictionless);
}

TEST(RestRule, SlowBodyInTheAirKeepsDrifting) {
  PhysicsWorld world;
  BodyDef cube = carDef({0, 5, 0});
  cube.useGravity = false;
  BodyId id = world.createBody(cube);
  // Only 0.4 mm per step, with no contact and no gravity. The exact comparison below also rules
  // out any damping.
  const glm::vec3 drift{0, 0, 0.02f};
  world.setVelocity(id, drift);
  for (int i = 0; i < 50; ++i) world.step(kStep);
  EXPECT_FALSE(world.isAtRest(id));
  EXPECT_EQ(world.velocity(id), drift);
  EXPECT_NEAR(world.position(id).z, drift.z * 50 * kStep, 1e-5f);
}

struct FreezeAxesCase {
  uint32_t constraints;
  // What is left of the velocity (1, 2, 3) once the constraints are applied.
  glm::vec3 keptVelocity;
};

class FreezingAxes : public testing::TestWithParam<FreezeAxesCase> {};

TEST_P(FreezingAxes, ZeroesFrozenVelocityAtOnceAndHoldsThoseCoordinates) {
  const FreezeAxesCase c = GetParam();
  PhysicsWorld world;
  BodyDef def = carDef({1, 10, 2});
  BodyId car = world.createBody(def);
  world.setVelocity(car, {1, 2, 3});
  world.setConstraints(car, c.constraints);
  EXPECT_EQ(world.constraints(car), c.constraints);
  // Read before any step, so setConstraints itself has to clear the frozen parts.
  EXPECT_EQ(world.velocity(car), c.keptVelocity);

  // Setting velocity later is clamped the same way, and the frozen coordinates never move.
  world.setVelocity(car, {4, 5, 6});
  glm::vec3 start = world.position(car);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  glm::vec3 end = world.position(car);
  for (int axis = 0; axis < 3; ++axis) {
    // Depends on the X, Y and Z position flags being consecutive bits, so that shifting the X flag
    // by the axis number selects the right one.
    bool frozen = (c.constraints & (FreezePositionX << axis)) != 0;
    if (frozen) {
      EXPECT_EQ(end[axis], start[axis]) << "axis " << axis;
    } else {
      // Catches a freeze that stops the whole body. Even y, rising at 5 m/s against gravity, is
      // still well above its start after 0.2 s.
      EXPECT_NE(end[axis], start[axis]) << "axis " << axis;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FreezingAxes,
                         testing::Values(FreezeAxesCase{FreezePositionX, {0, 2, 3}},
                                         FreezeAxesCase{FreezePositionY, {1, 0, 3}},
                                         FreezeAxesCase{FreezePositionX | FreezePositionZ, {0, 2, 0}},
                                         FreezeAxesCase{FreezeRotation, {1, 2, 3}},
                                         FreezeAxesCase{FreezePositionY | FreezeRotationY, {1, 0, 3}}));

// Everything the game could observe over a short drive, for comparing two runs bit for bit.
std::vector<float> recordDrive() {
  PhysicsWorld world;
  BodyDef road;
  road.shape = roadGrid(3, 0.7f);
  world.createBody(road);
  // Starts above the road and tilted about a diagonal axis, so the landing is uneven and the
  // contacts vary during the run.
  BodyId car = world.createBody(
      carDef({0.3f, 1.2f, 0}, glm::angleAxis(glm::radians(4.0f), glm::normalize(glm::vec3(1, 0, 1)))));
  BodyDef gate;
  gate.isTrigger = true;
  gate.shape = BoxShape{{3, 2, 0.5f}};
  // The gate spans z = 11.5 to 12.5. At 8 m/s for 2.4 s the car covers about 19 m, so the trace
  // includes its entry.
  gate.position = {0, 1, 12};
  world.createBody(gate);
  std::vector<float> trace;
  for (int i = 0; i < 120; ++i) {
    glm::vec3 v = world.velocity(car);
    // Keeps the current vertical speed so gravity and landing still act, while x weaves from side
    // to side.
    world.setVelocity(car, {std::sin(float(i) * 0.1f), v.y, 8});
    world.step(kStep);
    glm::vec3 p = world.position(car);
    glm::quat q = world.rotation(car);
    // Eight values per step, 960 in all.
    trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, float(world.triggerEnters().size())});
  }
  return trace;
}

TEST(PhysicsWorldDeterminism, SameInputsGiveIdenticalResults) {
  std::vector<float> first = recordDrive();
  std::vector<float> second = recordDrive();
  ASSERT_EQ(first.size(), second.size());
  // The reported index locates a difference: index / 8 is the step and the remainder is the field,
  // so value 83 is q.x at step 10.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

}  // namespace
}  // namespace engine
