// Keeps the ground, the sky and the scene's light on the look the level
// manager picked: it watches the terrain's material name and the
// environment's sky material and ambient colour, and swaps the materials
// when they change (between groups of levels); the ground's look also
// colours the roads, the mountains' rim and the dissolve edges. A name with no look behind it
// logs one error line and shows the default look. While the terrain
// dissolve mask is narrower than the terrain, ground and mountains draw with
// the shaders that hide what lies outside it (dearer, so only then). The
// sky's pieces below the horizon are drawn only while some camera might
// see them past the ground's edge or through a dissolving ground.
#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class RenderEnvironment;
class Terrain;
class VirtualCamera;
}  // namespace engine

namespace game {

struct GroundLook;

class LookFollower : public engine::Component {
 public:
  engine::Terrain* terrain = nullptr;
  engine::MeshRenderer* ground = nullptr;
  engine::MeshRenderer* sky = nullptr;
  // Bands of the sky below the horizon, each a piece of its own: the rings
  // below `top` (an elevation in radians) on a dome of `skyRadius` around
  // the piece's object.
  struct SkyPiece {
    engine::MeshRenderer* renderer = nullptr;
    float top = 0.0f;
  };
  std::vector<SkyPiece> skyBelow;
  float skyRadius = 0.0f;
  engine::MeshRenderer* mountains = nullptr;
  float groundReach = 0.0f;     // from the terrain's centre to its far edge
  float mountainsReach = 0.0f;  // and to the furthest mountain
  engine::RenderEnvironment* environment = nullptr;

  // Applies the current names at once (also before the scene starts).
  void apply();

 protected:
  void update(float deltaTime) override;

 private:
  void chooseDissolveShaders();
  void showSkyBelow();
  bool groundHides(const SkyPiece& piece, const engine::VirtualCamera& camera) const;
  void showGroundColors(const GroundLook& look);
  static void useShader(engine::MeshRenderer* renderer, const char* shader, const char* other);

  std::string groundShown_;
  std::string skyShown_;
  bool applied_ = false;
  // Every camera of the scene, found at the first update.
  std::vector<const engine::VirtualCamera*> cameras_;
  bool camerasFound_ = false;
};

}  // namespace game
