// The look of the level pieces: the road slab with its neon lines, the
// spinning data cubes and the portal gates.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class PathComponent;
class RoadMeshComponent;
class Scene;
}  // namespace engine

namespace game {

void addRoadVisuals(engine::RoadMeshComponent& road);
// Light thrown on the road: a flat additive glow `radius` wide lying just
// above the road, `height` below `object`, and following it; `ofLevel`: it
// goes with the level when the level dissolves.
void addLightPool(engine::Scene& scene, engine::GameObject& object, const glm::vec3& color, float strength,
                  float radius, float height, bool ofLevel = false);
// `cube` is the visible cube the game spins and switches off when collected;
// `road` the path of its level's road, which its glow stays above (null when
// the level has none).
void addDataCubeVisuals(engine::Scene& scene, engine::GameObject& cube, const engine::PathComponent* road);
// `gate` is the part of the portal the car shatters.
void addGateVisuals(engine::Scene& scene, engine::GameObject& gate);
// The ring the car flies through between groups of levels.
void addStargateVisuals(engine::Scene& scene, engine::GameObject& stargate);

}  // namespace game
