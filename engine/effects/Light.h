// A light in the scene: the sun, or a point light.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

namespace engine {

enum class LightKind { Directional, Point };

// A directional light shines along its object's forward axis; a point light
// reaches `range` units from its object.
class Light : public Component {
 public:
  float intensity = 1.0f;
  glm::vec4 color{1.0f};
  LightKind kind = LightKind::Directional;
  float range = 10.0f;
};

}  // namespace engine
