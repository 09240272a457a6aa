// The look of one group of ten levels: terrain and sky materials, the
// ambient light and the group's reflection probe.
#pragma once

#include <glm/vec4.hpp>

#include <string>

namespace engine {
class GameObject;
}

namespace game {

struct levelColors {
  std::string groundMat;
  std::string SkyMat;
  glm::vec4 ambiantColor{0.1f, 0.1f, 0.15f, 1.0f};
  engine::GameObject* probe = nullptr;
};

}  // namespace game
