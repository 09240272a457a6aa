#include "game/render/EffectVisuals.h"

#include "engine/effects/ParticleEffect.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/DataCube.h"
#include "game/render/Flourish.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/common.hpp>

#include <cmath>
#include <cstdint>

namespace game {

using namespace visuals;

namespace {

constexpr glm::vec3 kWhite{1.0f};

// The drawn cube's width in the world (LevelVisuals' box on the 0.8 cube).
constexpr float kCubeWidth = 1.7f * 0.8f;

// A seed of its own for each effect, from where it stands: the same on
// every run, different from its neighbours.
uint32_t seedAt(const glm::vec3& p) {
  const auto cell = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v * 4.0f))); };
  return (cell(p.x) * 73856093u) ^ (cell(p.y) * 19349663u) ^ (cell(p.z) * 83492791u) ^ 0x5bd1e995u;
}

// Plays the pickup the moment the cube is collected, where the cube was;
// a retry (the cube shown again) cuts it short.
class CubePickup : public engine::Component {
 public:
  CubePickup(const DataCube& cube, engine::ParticleEffect& shards, Flourish& flourish)
      : cube_(cube), shards_(shards), flourish_(flourish) {}

 protected:
  void update(float) override {
    const bool collected = cube_.collected();
    if (collected && !wasCollected_) {
      if (cube_.cube) transform().setPositionAndRotation(cube_.cube->position(), cube_.cube->rotation());
      shards_.play();
      flourish_.begin();
    } else if (!collected && wasCollected_) {
      shards_.stop();
      flourish_.hide();
    }
    wasCollected_ = collected;
  }

 private:
  const DataCube& cube_;
  engine::ParticleEffect& shards_;
  Flourish& flourish_;
  bool wasCollected_ = false;
};

// Follows the portal's authored burst: each time the level plays it, the
// sparks and the flourish go off with it.
class PortalBurst : public engine::Component {
 public:
  PortalBurst(const engine::ParticleEffect& burst, engine::ParticleEffect& sparks, Flourish& flourish)
      : burst_(burst), sparks_(sparks), flourish_(flourish), seen_(burst.playCount()) {}

 protected:
  void update(float) override {
    if (burst_.playCount() == seen_) return;
    seen_ = burst_.playCount();
    sparks_.play();
    flourish_.begin();
  }

 private:
  const engine::ParticleEffect& burst_;
  engine::ParticleEffect& sparks_;
  Flourish& flourish_;
  int seen_ = 0;
};

engine::Material glowingEdges(const glm::vec3& glow) {
  engine::Material m = neon(glow, 0.08f);
  m.blend = engine::BlendMode::Additive;
  m.doubleSided = true;
  return m;
}

}  // namespace

void addDataCubeEffects(engine::Scene& scene, DataCube& cube) {
  const glm::vec3 green = palette::kDataGreen;
  const uint32_t seed = seedAt(cube.transform().position());
  if (cube.matrix) {
    // Bits of data drifting up off the cube while it waits.
    engine::ParticleSettings& bits = cube.matrix->settings;
    bits.rate = 7.0f;
    bits.lifetime = {0.9f, 1.5f};
    bits.shape = engine::EmitShape::Sphere;
    bits.radius = 0.95f;
    bits.speed = {0.05f, 0.3f};
    bits.velocityBias = {0.0f, 1.1f, 0.0f};
    bits.size = {0.18f, 0.3f};
    bits.endSize = 0.4f;
    bits.startColor = {green * 1.2f, 0.9f};
    bits.endColor = {green, 0.0f};
    bits.seed = seed;
  }

  engine::GameObject& pickup = scene.createObject("Pickup", &cube.gameObject());
  auto& shards = pickup.addComponent<engine::ParticleEffect>();
  shards.settings.burst = 48;
  shards.settings.lifetime = {0.35f, 0.6f};
  shards.settings.radius = 0.4f * kCubeWidth;
  shards.settings.speed = {5.0f, 12.0f};
  shards.settings.velocityBias = {0.0f, 2.5f, 0.0f};
  shards.settings.drag = 3.0f;
  shards.settings.gravity = {0.0f, -6.0f, 0.0f};
  shards.settings.size = {0.35f, 0.6f};
  shards.settings.endSize = 0.35f;
  shards.settings.stretch = 0.06f;
  shards.settings.startColor = {green * 1.4f, 1.0f};
  shards.settings.endColor = {green * 0.8f, 0.0f};
  shards.settings.seed = seed ^ 0x9e3779b9u;

  auto& flourish = pickup.addComponent<Flourish>();
  // The cube itself flares and spins out, growing as it fades.
  static const MeshPtr box = share(engine::makeBox(glm::vec3(1.0f)));
  engine::MeshRenderer& ghost =
      addMeshObject(scene, &pickup, "Pickup Ghost", box, glowingEdges(green * 1.2f));
  flourish.add({&ghost, glm::vec3(kCubeWidth), glm::vec3(kCubeWidth * 2.4f), 0.7f, 540.0f, 0.4f});
  // A white-green flash where it stood.
  engine::MeshRenderer& flash =
      addMeshObject(scene, &pickup, "Pickup Flash", haloQuad(), halo(glm::mix(green, kWhite, 0.4f), 1.0f));
  flourish.add({&flash, glm::vec3(3.0f, 3.0f, 1.0f), glm::vec3(8.0f, 8.0f, 1.0f), 0.9f, 0.0f, 0.25f});

  pickup.addComponent<CubePickup>(cube, shards, flourish);
}

void addPortalBurstEffects(engine::Scene& scene, engine::ParticleEffect& burst) {
  // The portal's gate is an arch of radius five over the road, two units
  // below the portal; the burst leaves from that arch and flies on with
  // the car (the portal faces along the road).
  constexpr float kArch = 5.0f;
  burst.transform().localPosition = {0.0f, -2.0f, 0.0f};
  const uint32_t seed = seedAt(burst.transform().position());
  engine::ParticleSettings& shards = burst.settings;
  shards.burst = 160;
  shards.shape = engine::EmitShape::Ring;
  shards.radius = kArch;
  shards.arcDegrees = 190.0f;
  shards.lifetime = {0.8f, 1.6f};
  shards.speed = {3.0f, 10.0f};
  shards.velocityBias = {0.0f, 0.0f, 10.0f};
  shards.drag = 1.2f;
  shards.gravity = {0.0f, -3.0f, 0.0f};
  shards.size = {0.3f, 0.6f};
  shards.endSize = 0.2f;
  shards.stretch = 0.05f;
  shards.startColor = {glm::mix(palette::kMagenta, kWhite, 0.1f) * 1.2f, 1.0f};
  shards.endColor = {palette::kViolet, 0.0f};
  shards.seed = seed;

  engine::GameObject& sparksObject = scene.createObject("Shatter Sparks", &burst.gameObject());
  auto& sparks = sparksObject.addComponent<engine::ParticleEffect>();
  sparks.settings = shards;
  sparks.settings.burst = 90;
  sparks.settings.speed = {8.0f, 18.0f};
  sparks.settings.velocityBias = {0.0f, 0.0f, 14.0f};
  sparks.settings.drag = 2.0f;
  sparks.settings.lifetime = {0.5f, 1.1f};
  sparks.settings.size = {0.15f, 0.3f};
  sparks.settings.stretch = 0.08f;
  sparks.settings.startColor = {palette::kCyan * 1.2f, 1.0f};
  sparks.settings.endColor = {palette::kCyan, 0.0f};
  sparks.settings.seed = seed ^ 0x85ebca6bu;

  auto& flourish = burst.gameObject().addComponent<Flourish>();
  // The arch itself rings outwards and fades.
  engine::MeshRenderer& ring = addMeshObject(scene, &burst.gameObject(), "Shatter Ring",
                                             share(engine::makeTorus(kArch, 0.2f, 40, 6, 180.0f)),
                                             glowingEdges(palette::kMagenta * 1.6f));
  ring.material.setFloat("_EdgeWidth", 0.0f);
  flourish.add({&ring, glm::vec3(1.0f), glm::vec3(2.4f, 2.4f, 1.0f), 0.8f, 0.0f, 0.6f});
  engine::MeshRenderer& flash = addMeshObject(scene, &burst.gameObject(), "Shatter Flash", haloQuad(),
                                              halo(glm::mix(palette::kMagenta, kWhite, 0.45f), 1.0f));
  flash.gameObject().transform().localPosition = {0.0f, 0.5f * kArch, 0.0f};
  flourish.add({&flash, glm::vec3(12.0f, 10.0f, 1.0f), glm::vec3(26.0f, 20.0f, 1.0f), 1.3f, 0.0f, 0.35f});

  burst.gameObject().addComponent<PortalBurst>(burst, sparks, flourish);
}

}  // namespace game
