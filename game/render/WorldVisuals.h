// The world around the road: the terrain far below with its faint grid,
// distant mountains, the night sky, the moonlight and the fog, kept on the
// level manager's current look by a LookFollower.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Scene;
class Terrain;
}  // namespace engine

namespace game {

struct WorldBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// `bounds` encloses every road of the scene. The ground is drawn for
// `terrain` when the scene has one, else below the roads. `addMoon` is false
// when the scene already has a directional light.
void addWorldVisuals(engine::Scene& scene, const WorldBounds& bounds, engine::Terrain* terrain, bool addMoon);

}  // namespace game
