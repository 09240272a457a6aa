// A colour ramp over 0..1: keys at times, colours blended linearly between
// them, the end keys' colours held beyond the ends. Keys may be given in
// any order. With no key the ramp is white. A plain value, not a
// component, so a widget or a manager can hold one. Depends on glm.
#pragma once

#include <glm/vec4.hpp>

#include <vector>

namespace engine {

struct GradientKey {
  float time = 0.0f;      // 0..1
  glm::vec4 color{1.0f};  // straight alpha
};

enum class GradientMode {
  Blend,  // linear between neighbouring keys
  Fixed,  // the colour of the next key at or after t (steps)
};

struct Gradient {
  std::vector<GradientKey> keys;
  GradientMode mode = GradientMode::Blend;

  glm::vec4 evaluate(float t) const;
};

}  // namespace engine
