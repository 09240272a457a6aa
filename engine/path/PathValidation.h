// Checks a designer's anchor list and path settings before a road is built, so a broken level
// file yields one readable line instead of a crash or a NaN road. Depends on BezierPath.h.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/path/BezierPath.h"

namespace engine {

// Empty when the road can be built; otherwise what is wrong and how to fix it.
std::string validateRoad(const std::vector<glm::vec3>& anchors, const PathSettings& settings);

}  // namespace engine
