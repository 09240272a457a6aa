// Anchor and setting checks for BezierPath::build.
#include "engine/path/PathValidation.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Anchors closer than this are a doubled click in the editor, not a meant piece of road.
constexpr float kCoincidentDistance = 1e-4f;

// Each argument is converted to double, counts and indices included, so every placeholder in a
// pattern must be a floating-point one such as %g. With %g, values keep six significant digits:
// index 1234567 prints as 1.23457e+06. Text beyond 255 characters is cut off, still terminated.
template <typename... Numbers>
std::string format(const char* pattern, Numbers... numbers) {
  char text[256];
  std::snprintf(text, sizeof(text), pattern, double(numbers)...);
  return text;
}

bool isFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the message for the first bad setting, or an empty string. The isfinite tests are needed
// because NaN compares false with both limits and would otherwise pass.
std::string validateSettings(const PathSettings& s) {
  if (!std::isfinite(s.vertexSpacing) || s.vertexSpacing <= 0.0f)
    return format("road vertexSpacing must be a positive number, got %g", s.vertexSpacing);
  if (!std::isfinite(s.smoothness) || s.smoothness < 0.0f || s.smoothness > 1.0f)
    return format("road smoothness must be between 0 and 1, got %g", s.smoothness);
  if (!std::isfinite(s.maxBendDegrees) || s.maxBendDegrees < 0.5f || s.maxBendDegrees > 90.0f)
    return format("road maxBendDegrees must be between 0.5 and 90, got %g", s.maxBendDegrees);
  return {};
}

}  // namespace

// The order of checks matters: the count comes first because the loop-closing test reads anchors[n
// - 1] and anchors[0], and finiteness comes before distances because a NaN distance is never below
// the threshold.
std::string validateRoad(const std::vector<glm::vec3>& anchors, const PathSettings& settings) {
  const std::size_t n = anchors.size();
  const std::size_t needed = settings.closed ? 3 : 2;
  if (n < needed) {
    return format(settings.closed ? "closed road needs at least %g control points, got %g"
                                  : "road needs at least %g control points, got %g",
                  needed, n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!isFinite(anchors[i])) {
      return format("road control point %g is not a finite position (%g, %g, %g)", i, anchors[i].x,
                    anchors[i].y, anchors[i].z);
    }
  }
  // Only neighbours are compared, so a road may pass through the same place twice. Anchors 0.00005
  // apart are refused.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (glm::distance(anchors[i], anchors[i + 1]) < kCoincidentDistance) {
      return format("road control points %g and %g coincide at (%g, %g, %g); remove one of them", i, i + 1,
                    anchors[i].x, anchors[i].y, anchors[i].z);
    }
  }
  if (settings.closed && glm::distance(anchors[n - 1], anchors[0]) < kCoincidentDistance) {
    return "closed road: the last control point repeats the first; leave it out, the loop "
           "closes by itself";
  }
  return validateSettings(settings);
}

}  // namespace engine
