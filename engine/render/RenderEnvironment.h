// The scene-wide look the renderer uses: ambient light, distance fog and the
// colour behind everything. The renderer takes the first active one; a scene
// without one gets these defaults. State only.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class RenderEnvironment : public Component {
 public:
  glm::vec3 ambientColor{0.2f};
  glm::vec3 fogColor{0.0f};
  // Exponential-squared fog: at distance d the fog's share is 1 - exp(-(d * density)^2).
  float fogDensity = 0.0f;
  glm::vec3 clearColor{0.0f};
};

}  // namespace engine
