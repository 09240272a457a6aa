// The world around the road: the ground far below with its faint grid,
// distant mountains, the night sky, the moonlight and the fog.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Scene;
}

namespace game {

struct WorldBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// `bounds` encloses every road of the scene; `addMoon` is false when the
// scene already has a directional light.
void addWorldVisuals(engine::Scene& scene, const WorldBounds& bounds, bool addMoon);

}  // namespace game
