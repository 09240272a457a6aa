// Road path figures: closest-point queries on a winding road of about 1000 vertices (the car
// asks one per physics step, the dissolve mask one per frame), against a scan of every
// segment, plus the cost of building the path and its mesh when a level loads.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/path/BezierPath.h"
#include "engine/path/RoadMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Adds sines of different periods so the bends vary, within 45 units sideways and 5 up or down.
// Nothing is random: 37 anchors always run from the origin to z = 720.
std::vector<glm::vec3> windingRoad(int anchors) {
  std::vector<glm::vec3> points;
  for (int k = 0; k < anchors; ++k) {
    points.push_back(
        {35.0f * std::sin(0.8f * k) + 10.0f * std::sin(0.23f * k), 5.0f * std::sin(0.31f * k), 20.0f * k});
  }
  return points;
}

// The baseline: the nearest point on each segment in turn, with cost growing with the vertex
// count. Returns infinity for fewer than two vertices.
float bruteForceDistance(const engine::BezierPath& path, glm::vec3 p) {
  const auto& v = path.positions();
  float best = INFINITY;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    glm::vec3 ab = v[i + 1] - v[i];
    // Projects p onto the segment and clamps to its ends: 6 units along a 4-unit segment gives 24
    // / 16 = 1.5, clamped to 1. Neighbouring vertices must differ, or this divides by zero.
    float t = glm::clamp(glm::dot(p - v[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::distance(p, v[i] + t * ab));
  }
  return best;
}

}  // namespace

int main() {
  const std::vector<glm::vec3> anchors = windingRoad(37);
  engine::PathSettings settings;
  std::optional<engine::BezierPath> path = engine::BezierPath::build(anchors, settings);
  if (!path) {
    std::fprintf(stderr, "bench_path: the benchmark road did not build\n");
    return 1;
  }
  const std::size_t vertices = path->vertexCount();

  // A fixed seed, so repeated runs of the same build time the same queries.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> along(0.0f, path->length());
  std::uniform_real_distribution<float> aside(-8.0f, 8.0f);
  std::vector<glm::vec3> queries(4096);
  for (glm::vec3& q : queries) {
    // Each aside() call draws a new number, so the offsets are independent: up to 8 units in x and
    // z, and 4 in height.
    q = path->pointAtDistance(along(rng)) + glm::vec3(aside(rng), 0.5f * aside(rng), aside(rng));
  }

  const int rounds = 250;
  // Collects results from the timed loops so that they count as used; the sum itself has no
  // meaning.
  float sink = 0.0f;
  Clock::time_point start = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const glm::vec3& q : queries) sink += path->closestDistance(q);
  // Averaged over 250 * 4096 = 1,024,000 queries. The scan below makes only 20,480, but both
  // figures are per query and so compare directly.
  const double treeUs = microsecondsSince(start) / double(rounds * queries.size());

  const int bruteRounds = 5;
  start = Clock::now();
  for (int r = 0; r < bruteRounds; ++r)
    for (const glm::vec3& q : queries) sink += bruteForceDistance(*path, q);
  const double bruteUs = microsecondsSince(start) / double(bruteRounds * queries.size());

  const int builds = 50;
  std::size_t meshVertices = 0;
  start = Clock::now();
  // Dereferenced unchecked because the same anchors and settings already built above. Each round
  // also pays for destroying the temporary path.
  for (int r = 0; r < builds; ++r) sink += engine::BezierPath::build(anchors, settings)->length();
  const double buildUs = microsecondsSince(start) / builds;
  start = Clock::now();
  for (int r = 0; r < builds; ++r) meshVertices = engine::makeRoadMesh(*path).positions.size();
  const double meshUs = microsecondsSince(start) / builds;

  std::printf("road: %zu anchors, %zu vertices, length %.0f\n", anchors.size(), vertices,
              double(path->length()));
  std::printf("closest point (%zu vertices): %.3f us (target <= 2 us)\n", vertices, treeUs);
  std::printf("closest point, scanning every segment: %.3f us\n", bruteUs);
  std::printf("path build: %.1f us\n", buildUs);
  std::printf("road mesh (%zu vertices): %.1f us\n", meshVertices, meshUs);
  return sink == 42.0f ? 2 : 0;  // keeps the measured work from being optimised away
}
