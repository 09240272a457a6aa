// One level: its road (path and mesh), speeds, portal and data cubes. Child 0
// of the level object is the spawn point.
#pragma once

#include "engine/scene/Component.h"

#include <optional>
#include <vector>

namespace engine {
class BezierPath;
class GameObject;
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

  void shatter();
  int getCubesNumber();
  void retry();

  const std::vector<DataCube*>& cubes() const;

 protected:
  void awake() override;

 private:
  void gatherCubes();
  engine::GameObject* portalGate() const;
  std::optional<std::vector<DataCube*>> dataCubes_;
};

}  // namespace game
