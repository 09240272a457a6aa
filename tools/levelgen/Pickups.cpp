#include "tools/levelgen/Pickups.h"

#include "engine/path/BezierPath.h"
#include "tools/levelgen/LevelText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace levelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr int kCubeSpotsTried = 6;
// Units of road before and after a cube that count for its spot: a driver
// sets up for a bend about this far ahead and settles this far after it.
constexpr double kLeadIn = 32.0;
// Curvature (1/radius) above which a bend has an inside worth speaking of.
constexpr double kBendForInside = 1.0 / 150.0;

// Signed curvature around `along`, positive bending right, from the change
// of heading over 16 units.
double bendAt(const engine::BezierPath& path, double along) {
  const float d = static_cast<float>(along);
  const glm::vec3 a = path.directionAtDistance(d - 8.0f);
  const glm::vec3 b = path.directionAtDistance(d + 8.0f);
  const double turn = std::atan2(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z,
                                 static_cast<double>(a.x) * b.x + static_cast<double>(a.z) * b.z);
  return turn / 16.0;
}

double sharpestBendAround(const engine::BezierPath& path, double along) {
  double sharpest = 0.0;
  for (double offset = -kLeadIn; offset <= kLeadIn; offset += 8.0)
    sharpest = std::max(sharpest, std::fabs(bendAt(path, along + offset)));
  return sharpest;
}

glm::vec3 snapped(const glm::vec3& p) {
  return {snapToGrid(p.x), snapToGrid(p.y), snapToGrid(p.z)};
}

}  // namespace

Spawn spawnOn(const engine::BezierPath& path) {
  const glm::vec3 start = path.anchors().front();
  const glm::vec3 direction = path.directionAtDistance(0.0f);
  Spawn spawn;
  spawn.position = snapped(start + glm::vec3(0.0f, 0.3f, 4.0f));
  spawn.yaw = snapToGrid(std::atan2(direction.x, direction.z) * 180.0 / kPi);
  return spawn;
}

glm::vec3 portalOn(const engine::BezierPath& path) {
  return snapped(path.pointAtDistance(path.length() - static_cast<float>(kPortalBeforeEnd)));
}

std::vector<glm::vec3> placeDataCubes(const engine::BezierPath& path, const LevelRecipe& recipe,
                                      Random& random) {
  const double last = path.length() - kPortalBeforeEnd - kCubesClearOfPortal;
  const double slot = (last - kFirstCubeAlong) / recipe.cubes;
  // Which cubes go to a side: a fixed share, picked by shuffling.
  std::vector<char> aside(static_cast<std::size_t>(recipe.cubes), 0);
  const long sideCount = std::lround(recipe.sideCubeShare * recipe.cubes);
  for (long i = 0; i < sideCount && i < recipe.cubes; ++i) aside[static_cast<std::size_t>(i)] = 1;
  for (std::size_t i = aside.size(); i > 1; --i)
    std::swap(aside[i - 1], aside[static_cast<std::size_t>(random.next() % i)]);
  std::vector<glm::vec3> cubes;
  for (int i = 0; i < recipe.cubes; ++i) {
    // One cube per slot, never closer than 40% of a slot to the next one, on
    // the straightest of a few spots, counting the road around it: at speed
    // a cube in, just before or just after a tight bend is a guess, one on a
    // straight is a choice.
    double along = 0.0;
    double straightest = 1e9;
    for (int k = 0; k < kCubeSpotsTried; ++k) {
      const double spot = kFirstCubeAlong + slot * (i + 0.5 + random.range(-0.3, 0.3));
      const double bend = sharpestBendAround(path, spot);
      if (bend < straightest) {
        straightest = bend;
        along = spot;
      }
    }
    const float d = static_cast<float>(along);
    glm::vec3 at = path.pointAtDistance(d) + glm::vec3(0.0f, static_cast<float>(kCubeHeight), 0.0f);
    if (aside[static_cast<std::size_t>(i)] != 0) {
      // Inside a bend, where a good line runs anyway; either side on the
      // straight. Never far off the centre: a player going for a cube further
      // out runs wide off the road at speed.
      const double bend = bendAt(path, along);
      const int side = std::fabs(bend) > kBendForInside ? (bend > 0.0 ? 1 : -1) : random.sign();
      const double offset = side * random.range(0.15, 0.3) * recipe.width;
      at += path.normalAtDistance(d) * static_cast<float>(offset);
    }
    cubes.push_back(snapped(at));
  }
  return cubes;
}

}  // namespace levelgen
