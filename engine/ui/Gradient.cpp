#include "engine/ui/Gradient.h"

#include <glm/common.hpp>

namespace engine {

glm::vec4 Gradient::evaluate(float t) const {
  if (keys.empty()) return glm::vec4(1.0f);
  // Keys may come in any order: find the neighbours of t by a scan, which
  // for the handful of keys a ramp has beats sorting on every call.
  const GradientKey* below = nullptr;
  const GradientKey* above = nullptr;
  for (const GradientKey& key : keys) {
    if (key.time <= t && (!below || key.time >= below->time)) below = &key;
    if (key.time >= t && (!above || key.time < above->time)) above = &key;
  }
  if (!above) return below->color;
  if (!below || mode == GradientMode::Fixed) return above->color;
  const float span = above->time - below->time;
  if (span <= 0.0f) return above->color;
  return glm::mix(below->color, above->color, (t - below->time) / span);
}

}  // namespace engine
