// BezierPath::closest against an independent brute-force scan of every polyline segment.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/path/BezierPath.h"

namespace engine {
namespace {

struct Nearest {
  glm::vec3 point;
  float distance;
};

Nearest bruteForce(const BezierPath& path, glm::vec3 p) {
  const auto& v = path.positions();
  Nearest best{v[0], std::numeric_limits<float>::max()};
  for (std::size_t i = 0; i < path.segmentCount(); ++i) {
    glm::vec3 a = v[i], b = v[(i + 1) % v.size()];
    float t = glm::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    glm::vec3 q = glm::mix(a, b, t);
    if (glm::distance(p, q) < best.distance) best = {q, glm::distance(p, q)};
  }
  return best;
}

struct RoadCase {
  const char* name;
  std::vector<glm::vec3> anchors;
  bool closed;
};

// A road that snakes left and right and climbs, coming back close to itself in places.
std::vector<glm::vec3> snake(int count) {
  std::vector<glm::vec3> anchors;
  for (int k = 0; k < count; ++k)
    anchors.push_back({30.0f * std::sin(0.9f * k), 4.0f * std::sin(0.4f * k), 12.0f * k});
  return anchors;
}

std::vector<glm::vec3> figureEight() {
  std::vector<glm::vec3> anchors;
  for (int k = 0; k < 16; ++k) {
    float a = 6.2831853f * k / 16.0f;
    anchors.push_back({40.0f * std::sin(a), 3.0f * std::cos(a), 25.0f * std::sin(2.0f * a)});
  }
  return anchors;
}

class ClosestPoint : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ClosestPoint, MatchesBruteForceEverywhere) {
  const RoadCase& c = GetParam();
  PathSettings settings;
  settings.closed = c.closed;
  std::optional<BezierPath> built = BezierPath::build(c.anchors, settings);
  ASSERT_TRUE(built);
  const BezierPath& path = *built;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> offset(-1.0f, 1.0f);

  auto check = [&](glm::vec3 p) {
    const Nearest expected = bruteForce(path, p);
    const PathPoint got = path.closest(p);
    // Float rounding of the coordinates themselves, hundreds of units out, sets the floor.
    const float tolerance = 1e-5f * (1.0f + expected.distance) + 1e-6f * glm::length(p);
    ASSERT_NEAR(glm::distance(got.point, p), expected.distance, tolerance)
        << c.name << " query (" << p.x << ", " << p.y << ", " << p.z << ")";
    // The answer must lie on the road itself, and its distance along must lead back to it.
    ASSERT_LE(bruteForce(path, got.point).distance, 1e-4f * (1.0f + glm::length(got.point)));
    ASSERT_LE(glm::distance(path.pointAtDistance(got.distance), got.point),
              1e-3f * (1.0f + path.length() * 1e-3f));
    ASSERT_EQ(path.closestPoint(p), got.point);
    ASSERT_EQ(path.closestDistance(p), got.distance);
  };

  // Just off the middle of every segment, so no segment (the loop's closing one included) can
  // be missing from the search.
  const auto& v = path.positions();
  for (std::size_t i = 0; i < path.segmentCount(); ++i) {
    glm::vec3 middle = 0.5f * (v[i] + v[(i + 1) % v.size()]);
    check(middle + glm::vec3(offset(rng), offset(rng), offset(rng)) * 0.2f);
    if (HasFatalFailure()) return;
  }
  // Near the road, high above and far below it, and kilometres away.
  const float spreads[] = {2.0f, 15.0f, 400.0f, 5000.0f};
  const float heights[] = {0.0f, 60.0f, -200.0f};
  for (float spread : spreads) {
    for (float height : heights) {
      for (int i = 0; i < 150; ++i) {
        glm::vec3 base = path.pointAtDistance(unit(rng) * path.length());
        glm::vec3 p = base + glm::vec3(offset(rng), offset(rng) * 0.2f, offset(rng)) * spread +
                      glm::vec3(0.0f, height, 0.0f);
        check(p);
        if (HasFatalFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Path, ClosestPoint,
                         ::testing::Values(RoadCase{"snake", snake(40), false},
                                           RoadCase{"figure_eight_loop", figureEight(), true},
                                           RoadCase{"two_anchors", {{0, 0, 0}, {3, 0, 50}}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ClosestPointTies, EquidistantPointPicksTheFirstSegment) {
  // The middle of a U is equally far from both straights; the answer must not depend on how
  // the search happens to be ordered, so the road's earlier stretch wins.
  PathSettings settings;
  settings.smoothness = 0.0f;
  std::optional<BezierPath> path =
      BezierPath::build({{0, 0, 0}, {0, 0, 100}, {10, 0, 100}, {10, 0, 0}}, settings);
  ASSERT_TRUE(path);
  for (float z : {5.0f, 33.0f, 71.0f}) {
    PathPoint hit = path->closest({5.0f, 0.0f, z});
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f) << "z = " << z;
    EXPECT_NEAR(hit.distance, z, 1e-3f);
  }
}

}  // namespace
}  // namespace engine
