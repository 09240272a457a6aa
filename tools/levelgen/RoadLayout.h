// Lays out one level's road from its recipe: a settling straight from the
// spawn, then bends and straights that swing left and right without the road
// ever coming back near itself, hills and dips along it, and a last straight
// for the portal. Depends on LevelRecipe, RoadPlan, HeightProfile and Random.
#pragma once

#include "tools/levelgen/HeightProfile.h"
#include "tools/levelgen/LevelRecipe.h"
#include "tools/levelgen/Random.h"
#include "tools/levelgen/RoadPlan.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace levelgen {

inline constexpr double kStartStraight = 45.0;  // from the first anchor, 41 past the spawn
inline constexpr double kEndStraight = 35.0;
inline constexpr double kAnchorSpacing = 10.0;
inline constexpr double kWorldReach = 1800.0;  // the terrain reaches 2000 from the origin

// Nothing when the bends could not be fitted in without crowding the road.
std::optional<RoadPlan> layRoad(const LevelRecipe& recipe, Random& random);

HeightProfile shapeHills(const LevelRecipe& recipe, double roadLength, Random& random);

// Anchors about kAnchorSpacing apart, on the file's grid of 0.01 units.
std::vector<glm::vec3> roadAnchors(const RoadPlan& plan, const HeightProfile& heights);

}  // namespace levelgen
