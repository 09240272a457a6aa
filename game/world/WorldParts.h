// The world buildMainScene made (levels, car, cameras, sun, terrain), handed
// to whoever dresses or drives the scene next (the visuals, the tools), so
// nothing has to find the pieces again by name. Model and view both read it;
// game/scenes/MainSceneParts.h adds the screens. Every pointer lives as
// long as the scene; a piece the builder could not make (a road whose path
// failed, the car of a scene without levels) is null.
#pragma once

#include <array>
#include <vector>

namespace engine {
class GameObject;
class Light;
class ParticleEffect;
class PathComponent;
class RoadMeshComponent;
class Terrain;
class TrailEffect;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class Car;
class Level;
class MapManager;

struct LevelParts {
  Level* level = nullptr;
  // Null for a level not on show when the scene opens: its road is built
  // when the level is first shown (find it under the level object then).
  engine::PathComponent* roadPath = nullptr;
  engine::RoadMeshComponent* road = nullptr;
  // The visible cube of each data cube, in the level's order.
  std::vector<engine::GameObject*> cubes;
  // The part of the portal the car shatters, and the burst it goes off in.
  engine::GameObject* gate = nullptr;
  engine::ParticleEffect* portalBurst = nullptr;
  // Played at the spawn point when the car is put back there.
  engine::ParticleEffect* respawn = nullptr;
};

struct CarParts {
  Car* car = nullptr;
  // 0 and 1 front (each under its steering pivot), 2 and 3 rear.
  std::array<engine::Transform*, 4> wheels{};
  engine::TrailEffect* leftTrail = nullptr;
  engine::TrailEffect* rightTrail = nullptr;
  std::array<engine::TrailEffect*, 2> tireTracks{};  // rear left, rear right
};

struct WorldParts {
  MapManager* map = nullptr;
  std::vector<LevelParts> levels;  // in level order
  CarParts car;
  engine::VirtualCamera* mainCamera = nullptr;
  engine::GameObject* menuCamera = nullptr;
  engine::GameObject* spaceCamera = nullptr;
  engine::GameObject* stargate = nullptr;
  engine::Light* sun = nullptr;
  engine::Terrain* terrain = nullptr;
};

}  // namespace game
