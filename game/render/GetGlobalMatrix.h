// Publishes its object's world rotation to every shader as "_LightMatrix",
// once per frame: the world shaders light the car and the scenery along its
// forward (+z) axis. Sits on the sun (or whichever light the scene chooses).
// Only the rotation goes out, so moving or scaling the object changes
// nothing on screen.
#pragma once

#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>

namespace game {

class GetGlobalMatrix : public engine::Component {
 public:
  void awake() override { publish(); }
  void update(float deltaTime) override;

  // The matrix this object publishes now: its world rotation alone.
  glm::mat4 lightMatrix() const;

 private:
  void publish();
};

}  // namespace game
