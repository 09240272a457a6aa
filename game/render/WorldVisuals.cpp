#include "game/render/WorldVisuals.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/Effects.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderEnvironment.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using namespace visuals;

// How far the ground lies below the lowest road: far enough that the road
// reads as floating.
constexpr float kGroundDepth = 45.0f;
constexpr float kGroundSize = 5000.0f;
constexpr float kMountainRing = 900.0f;

// A fixed scatter, the same every run, so the skyline does not change.
float scatter(int i, int salt) {
  const float x = std::sin(static_cast<float>(i * 127 + salt * 311) * 12.9898f) * 43758.5453f;
  return x - std::floor(x);
}

engine::MeshData mountainRing(const glm::vec3& centre, float groundY) {
  engine::MeshData mesh;
  constexpr int kPeaks = 56;
  for (int i = 0; i < kPeaks; ++i) {
    const float angle = glm::two_pi<float>() * (static_cast<float>(i) + scatter(i, 1) * 0.6f) / kPeaks;
    const float distance = kMountainRing * (0.85f + 0.35f * scatter(i, 2));
    const float height = 60.0f + 170.0f * scatter(i, 3) * scatter(i, 4) + 40.0f * scatter(i, 5);
    const float radius = height * (1.1f + 0.8f * scatter(i, 6));
    const glm::vec3 at = centre + glm::vec3(std::sin(angle) * distance, 0.0f, std::cos(angle) * distance);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {at.x, groundY, at.z});
    m = glm::rotate(m, scatter(i, 7) * glm::two_pi<float>(), glm::vec3(0, 1, 0));
    engine::appendMesh(mesh, engine::makeCone(radius, height, 5 + i % 3), m);
  }
  return mesh;
}

void addSky(engine::Scene& scene, const glm::vec3& centre) {
  engine::Material sky;
  sky.shader = "sky";
  sky.background = true;
  sky.setVector("_ZenithColor", palette::opaque(palette::kZenith));
  sky.setVector("_HorizonColor", palette::opaque(palette::kHorizon));
  sky.setVector("_GlowColor", palette::opaque(palette::kHorizonGlow));
  sky.setVector("_MoonColor", palette::opaque({0.9f, 0.92f, 1.0f}));
  sky.setFloat("_StarDensity", 0.035f);
  // The sky shader pins it to the far plane, so its size does not matter as
  // long as it surrounds the camera.
  addMeshObject(scene, nullptr, "Sky", share(engine::makeSphere(2500.0f, 32, 16, true)), std::move(sky),
                centre);
}

void addMoon(engine::Scene& scene) {
  engine::GameObject& moon = scene.createObject("Moonlight");
  // High over the road ahead and a little to the left, so that the player
  // sees it in the sky while the car drives into its light.
  moon.transform().localRotation = engine::lookRotation(glm::normalize(glm::vec3(0.35f, -0.42f, -1.0f)));
  auto& light = moon.addComponent<engine::Light>();
  light.kind = engine::LightKind::Directional;
  light.color = palette::opaque(palette::kMoonlight);
  light.intensity = 0.45f;
}

}  // namespace

void addWorldVisuals(engine::Scene& scene, const WorldBounds& bounds, bool addMoonLight) {
  const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
  const float groundY = bounds.min.y - kGroundDepth;

  engine::GameObject& settings = scene.createObject("Render Settings");
  auto& environment = settings.addComponent<engine::RenderEnvironment>();
  environment.ambientColor = palette::kAmbient;
  environment.fogColor = palette::kFog;
  environment.fogDensity = 1.0f / 520.0f;
  environment.clearColor = palette::kFog;

  engine::Material ground;
  ground.shader = "ground";
  ground.color = palette::opaque(palette::kGround);
  ground.setVector("_GridColor", {palette::kViolet, 0.55f});
  ground.setFloat("_GridSpacing", 12.0f);
  ground.order = 20;
  addMeshObject(scene, nullptr, "Ground", share(engine::makePlane(kGroundSize, kGroundSize)), std::move(ground),
                {centre.x, groundY, centre.z});

  engine::Material mountains;
  mountains.shader = "scenery";
  mountains.color = palette::opaque({0.04f, 0.03f, 0.08f});
  mountains.setVector("_RimColor", {palette::kMagenta, 0.5f});
  mountains.order = 10;
  addMeshObject(scene, nullptr, "Mountains", share(mountainRing(centre, groundY)), std::move(mountains));

  addSky(scene, centre);
  if (addMoonLight) addMoon(scene);
}

}  // namespace game
