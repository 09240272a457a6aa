// The game's look: gives the scene "Main", as buildMainScene makes it, its
// meshes and materials (road, car, light trails, data cubes, portal gates),
// the ground far below, the night sky, the moonlight and the fog. Call once
// after building the scene; everything it adds is state the renderer draws
// and a headless run ignores. Depends on engine/render and the scene's
// object names.
#pragma once

namespace engine {
class Scene;
}

namespace game {

void addSceneVisuals(engine::Scene& scene);

}  // namespace game
