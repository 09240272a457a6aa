// The scene's lighting environment: which sky box material is drawn and the
// ambient light colour. Materials are named; the renderer resolves names to
// its material presets.
#pragma once

#include <glm/vec4.hpp>

#include <string>

namespace engine {

struct Environment {
  std::string skyboxMaterial = "sky";
  glm::vec4 ambientColor{0.1f, 0.1f, 0.15f, 1.0f};
};

}  // namespace engine
