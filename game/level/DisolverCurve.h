// Keeps the car dissolve mask on the car (between levels and in the menu)
// or on the road right under it (while playing), as wide as the road.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class RadialMask;
class Transform;
}  // namespace engine

namespace game {

class DisolverCurve : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  engine::RadialMask* disolver = nullptr;
  bool followTarget = false;

 protected:
  void awake() override;
  void update(float deltaTime) override;
};

}  // namespace game
