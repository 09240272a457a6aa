// The respawn as the player sees it, drawn from the level's respawn effect
// at the spawn point: three ribbons of light spiral up around the spot where
// the car dissolves back in, and a flash of light on the road there fades
// as they rise. Made of the car's own kind of light trails, so it costs a
// few ribbons for under a second.
#pragma once

#include "engine/scene/Component.h"

#include <array>

namespace engine {
class GameObject;
class Light;
class MeshRenderer;
class ParticleEffect;
class Scene;
class TrailEffect;
}  // namespace engine

namespace game {

class RespawnFlash : public engine::Component {
 public:
  engine::ParticleEffect* effect = nullptr;
  std::array<engine::TrailEffect*, 3> ribbons{};
  engine::GameObject* flash = nullptr;  // the light and the pool on the road; on only while it plays
  engine::Light* light = nullptr;
  engine::MeshRenderer* pool = nullptr;
  float seconds = 0.9f;
  float lightIntensity = 3.0f;
  float poolOpacity = 0.9f;

  bool playing() const { return elapsed_ < seconds; }

 protected:
  void update(float deltaTime) override;

 private:
  void begin();
  void show(float progress);
  void end();

  int seenPlays_ = 0;
  float elapsed_ = 1.0e9f;
};

// Dresses the respawn effect `effect` (on its own object under a spawn point).
void addRespawnVisuals(engine::Scene& scene, engine::ParticleEffect& effect);

}  // namespace game
