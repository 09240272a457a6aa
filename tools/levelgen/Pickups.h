// What sits on a laid-out road: the spawn point, the data cubes and the
// portal. Cubes float one unit above the road, spread along it between the
// settling straight and the portal, some set off to a side on later levels.
// Depends on engine::BezierPath, LevelRecipe and Random.
#pragma once

#include "tools/levelgen/LevelRecipe.h"
#include "tools/levelgen/Random.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class BezierPath;
}

namespace levelgen {

inline constexpr double kFirstCubeAlong = 45.0;  // the spawn is 4 units in
inline constexpr double kPortalBeforeEnd = 15.0;
inline constexpr double kCubesClearOfPortal = 25.0;
inline constexpr double kCubeHeight = 1.0;

struct Spawn {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;  // degrees, 0 along +z, positive to the right
};

// 4 units up the first anchor's straight, 0.3 above it, facing along the road.
Spawn spawnOn(const engine::BezierPath& path);

glm::vec3 portalOn(const engine::BezierPath& path);

std::vector<glm::vec3> placeDataCubes(const engine::BezierPath& path, const LevelRecipe& recipe,
                                      Random& random);

}  // namespace levelgen
