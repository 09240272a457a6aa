// The trees along a level's road: a few clumps of low neon trees on both
// sides, each clump one mesh and one draw, with its own RandomTree so that
// no two clumps sway alike. Each group of ten levels grows its own kind.
// Scenery only: no collider, and every tree stands well clear of the road.
#pragma once

namespace engine {
class GameObject;
class PathComponent;
class Scene;
}  // namespace engine

namespace game {

// `roadHalfWidth` is the level's road width (from its centre line to an
// edge); `group` is the level's index / 10.
void addTreeVisuals(engine::Scene& scene, engine::GameObject& level, const engine::PathComponent& road,
                    float roadHalfWidth, int group);

}  // namespace game
