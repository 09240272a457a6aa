// Prints the shape of every level's road: length, tightest bend, climb and
// the largest angle it heads away from +z, where the follow camera looks.
// Level designers use it to keep bends within what the car can take.
//   road_stats [assets/levels]
// Exits 1 when a road heads further from +z than levelgen::kMaxViewAngle.
#include "engine/path/BezierPath.h"
#include "game/level/LevelFile.h"
#include "tools/levelgen/RoadRules.h"
#include "tools/levelgen/RoadShape.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::string(NEON_SOURCE_DIR) + "/assets/levels";
  std::string error;
  const auto levels = game::loadLevelList(dir, &error);
  if (!levels) {
    std::fprintf(stderr, "road_stats: %s\n", error.c_str());
    return 1;
  }
  std::printf("%-10s %8s %12s %10s %8s %8s %8s %10s\n", "level", "length", "min radius", "at", "climb",
              "width", "angle", "at");
  int tooFar = 0;
  for (const auto& level : *levels) {
    const auto path = engine::BezierPath::build(level.roadPoints, {}, &error);
    if (!path) {
      std::printf("%-10s %s\n", level.name.c_str(), error.c_str());
      continue;
    }
    // Radius of the bend over a 4-unit stretch, from the change of heading.
    float minRadius = 1e9f;
    float minAt = 0.0f;
    float climb = 0.0f;
    for (float d = 2.0f; d + 2.0f < path->length(); d += 1.0f) {
      const glm::vec3 a = path->directionAtDistance(d - 2.0f);
      const glm::vec3 b = path->directionAtDistance(d + 2.0f);
      const float turn = std::acos(std::clamp(
          glm::dot(glm::normalize(glm::vec2(a.x, a.z)), glm::normalize(glm::vec2(b.x, b.z))), -1.0f, 1.0f));
      if (turn > 1e-4f && 4.0f / turn < minRadius) {
        minRadius = 4.0f / turn;
        minAt = d;
      }
      climb = std::max(climb, std::fabs(a.y));
    }
    // The road's polyline, segment by segment: its largest angle from +z.
    const levelgen::RoadShape shape = levelgen::measureRoad(*path, 0.0);
    std::printf("%-10s %8.0f %12.1f %10.0f %7.0f%% %8.1f %7.1f%s %10.0f\n", level.name.c_str(),
                path->length(), minRadius, minAt, climb * 100.0f, level.roadWidth, shape.maxViewAngle,
                "\xc2\xb0", shape.maxViewAngleAt);
    if (shape.maxViewAngle > levelgen::kMaxViewAngle) ++tooFar;
  }
  if (tooFar > 0) {
    std::printf("%d roads head more than %.0f degrees away from +z, where the follow camera looks\n", tooFar,
                levelgen::kMaxViewAngle);
    return 1;
  }
  return 0;
}
