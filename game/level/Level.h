// One level: its road (path and mesh), speeds, spawn point, portal and data
// cubes.
#pragma once

#include "engine/scene/Component.h"

#include <optional>
#include <vector>

namespace engine {
class BezierPath;
class GameObject;
class ParticleEffect;
class RoadMeshComponent;
class Transform;
}  // namespace engine

namespace game {

class DataCube;

class Level : public engine::Component {
 public:
  const engine::BezierPath* path = nullptr;
  const engine::RoadMeshComponent* road = nullptr;
  float width = 0.0f;
  float minSpeed = 15.0f;
  float maxSpeed = 20.0f;
  float maxSpeedHard = 20.0f;
  engine::Transform* portal = nullptr;
  // Handed over by the scene's builder: where the car starts and respawns,
  // and the part of the portal that shatters.
  engine::Transform* spawnPoint = nullptr;
  engine::GameObject* portalGate = nullptr;
  // The flash at the spawn point when the car is put back there (optional).
  engine::ParticleEffect* respawnEffect = nullptr;

  void shatter();
  // The car has just been put back on the spawn point.
  void respawned();
  int getCubesNumber();
  void retry();

  const std::vector<DataCube*>& cubes() const;

 protected:
  void awake() override;

 private:
  void gatherCubes();
  // The portal's gate; null, after one line naming the level, when it was
  // not handed over.
  engine::GameObject* gate() const;
  std::optional<std::vector<DataCube*>> dataCubes_;
};

}  // namespace game
