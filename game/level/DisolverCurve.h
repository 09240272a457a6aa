// Keeps the car dissolve mask on the car (between levels and in the menu)
// or on the road right under it (while playing), as wide as the road.
// After a respawn the mask grows from nothing to the road's width, so the
// car dissolves back in at the spawn point instead of popping up there.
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
  float appearSeconds = 1.0f;  // authored: how long the car takes to dissolve back in

  // The car has just been put back on the road: dissolve it in.
  void appear();
  bool appearing() const { return appearElapsed_ < appearSeconds; }
  // A level's start after the menu, where the car was hidden: `share` 0..1
  // of the way through the level building itself, the car dissolves in
  // with it (its middle first), whole at 1.
  void reveal(float share);

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  float appearElapsed_ = 1.0e9f;
};

}  // namespace game
