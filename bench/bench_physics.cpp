// Cost of one physics step in a level-sized world: a car driven along a winding, hilly road of
// 1000 vertices (1996 triangles) past 20 triggers. A whole game is ~3000 fixed steps and must
// fit, with everything else, in 60 ms of CPU, so a step has to stay well under 15 us.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kRows = 500;        // two vertices per row
constexpr float kRowSpacing = 1;  // metres along the road
constexpr float kHalfWidth = 4;
constexpr int kGameSteps = 3000;

glm::vec3 centreLine(float z) {
  return {12 * std::sin(z / 40), 3 * std::sin(z / 25), z};
}

engine::TriangleMeshShape road() {
  engine::TriangleMeshShape mesh;
  for (int r = 0; r < kRows; ++r) {
    glm::vec3 c = centreLine(float(r) * kRowSpacing);
    mesh.positions.push_back(c + glm::vec3(-kHalfWidth, 0, 0));
    mesh.positions.push_back(c + glm::vec3(kHalfWidth, 0, 0));
  }
  for (uint32_t r = 0; r + 1 < kRows; ++r) {
    uint32_t l0 = 2 * r, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    mesh.indices.insert(mesh.indices.end(), {l0, l1, r0, r0, l1, r1});
  }
  return mesh;
}

struct Level {
  engine::PhysicsWorld world;
  engine::BodyId car;
  size_t enters = 0;

  Level() {
    engine::BodyDef roadDef;
    roadDef.shape = road();
    roadDef.tag = "Road";
    world.createBody(roadDef);
    for (int i = 0; i < 20; ++i) {
      engine::BodyDef trigger;
      trigger.isTrigger = true;
      float z = 20 + float(i) * 22;
      bool portal = i % 5 == 4;
      trigger.shape = engine::BoxShape{portal ? glm::vec3(4, 3, 0.5f) : glm::vec3(0.5f)};
      trigger.position = centreLine(z) + glm::vec3(portal ? 0.0f : float(i % 3 - 1) * 2, 1, 0);
      trigger.tag = portal ? "Portal" : "DataCube";
      world.createBody(trigger);
    }
    engine::BodyDef carDef;
    carDef.shape = engine::BoxShape{{1, 0.5f, 2}};
    carDef.mass = 1200;
    carDef.friction = 0;
    carDef.position = centreLine(2) + glm::vec3(0, 0.6f, 0);
    car = world.createBody(carDef);
  }

  // Drives along the centre line at `speed`, keeping the vertical speed gravity gave the car.
  void step(float speed) {
    glm::vec3 p = world.position(car);
    glm::vec3 ahead = centreLine(p.z + 1) - centreLine(p.z);
    glm::vec3 flat = glm::normalize(glm::vec3(ahead.x, 0, ahead.z)) * speed;
    world.setVelocity(car, {flat.x, world.velocity(car).y, flat.z});
    world.step(kStep);
    enters += world.triggerEnters().size();
  }
};

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  const int runs = 7;
  std::vector<double> perStep;
  size_t enters = 0;
  float reached = 0;
  for (int run = 0; run < runs; ++run) {
    Level level;
    // 3000 steps (60 s) at 7.5 m/s cover 450 m of the 500 m road, as a game would.
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kGameSteps; ++i) level.step(7.5f);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    perStep.push_back(seconds * 1e6 / kGameSteps);
    enters = level.enters;
    reached = level.world.position(level.car).z;
  }
  std::sort(perStep.begin(), perStep.end());
  std::printf("bench_physics: road 1000 vertices / 1996 triangles, 1 car, 20 triggers\n");
  std::printf("  step: median %.2f us, best %.2f us, worst %.2f us (%d runs of %d steps)\n",
              perStep[runs / 2], perStep.front(), perStep.back(), runs, kGameSteps);
  std::printf("  one game of %d steps: %.2f ms\n", kGameSteps, perStep[runs / 2] * kGameSteps / 1e3);
  std::printf("  car reached z = %.1f m, %zu trigger enters\n", double(reached), enters);
  return 0;
}
