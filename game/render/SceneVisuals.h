// The game's look: gives the scene "Main", as buildMainScene makes it, its
// meshes and materials (road, car, light trails, data cubes, portal gates),
// the ground far below, the night sky, the moonlight and the fog. Call once
// after building the scene, with the parts the builder returned; everything
// it adds is state the renderer draws and a headless run ignores. A level
// not on show is dressed when it is first shown (it wakes), so until then
// its road, cubes and gate have no meshes.
#pragma once

namespace engine {
class Scene;
}

namespace game {

struct WorldParts;

void addSceneVisuals(engine::Scene& scene, const WorldParts& parts);

}  // namespace game
