// A collectible data cube: its particle effect and its visible cube are
// handed over by the scene's builder; the trigger the car touches sits on a
// direct child.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
class ParticleEffect;
class Transform;
}  // namespace engine

namespace game {

class DataCube : public engine::Component {
 public:
  // Cubes collected in the current attempt of the current level.
  static int numberCollected;

  float rotationSpeed = 180.0f;  // degrees per second

  bool collected() const { return collected_; }
  void collect();
  void retry();

  engine::ParticleEffect* matrix = nullptr;
  engine::Transform* cube = nullptr;
  engine::AudioSource* audioSource = nullptr;

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  bool collected_ = false;
};

}  // namespace game
