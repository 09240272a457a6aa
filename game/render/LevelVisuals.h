// The look of the level pieces: the road slab with its neon lines, the
// spinning data cubes and the portal gates.
#pragma once

namespace engine {
class GameObject;
class RoadMeshComponent;
class Scene;
}  // namespace engine

namespace game {

void addRoadVisuals(engine::RoadMeshComponent& road);
// `cube` is the visible cube the game spins and switches off when collected.
void addDataCubeVisuals(engine::Scene& scene, engine::GameObject& cube);
// `gate` is the part of the portal the car shatters.
void addGateVisuals(engine::Scene& scene, engine::GameObject& gate);
// The ring the car flies through between groups of levels.
void addStargateVisuals(engine::Scene& scene, engine::GameObject& stargate);

}  // namespace game
