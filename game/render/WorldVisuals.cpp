#include "game/render/WorldVisuals.h"

#include "engine/effects/Light.h"
#include "engine/effects/Terrain.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/GetGlobalMatrix.h"
#include "game/render/LookFollower.h"
#include "game/render/LookPresets.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using namespace visuals;

// Without a terrain: how far below the lowest road the ground lies, far
// enough that the road reads as floating.
constexpr float kGroundDepth = 45.0f;
constexpr float kGroundSize = 5000.0f;
constexpr float kMountainRing = 1300.0f;
// The ground's fog is worked out per vertex: cells small enough for it.
constexpr int kGroundCells = 16;

// A fixed scatter, the same every run, so the skyline does not change.
float scatter(int i, int salt) {
  const float x = std::sin(static_cast<float>(i * 127 + salt * 311) * 12.9898f) * 43758.5453f;
  return x - std::floor(x);
}

engine::MeshData mountainRing(const glm::vec3& centre, float groundY) {
  engine::MeshData mesh;
  constexpr int kPeaks = 60;
  for (int i = 0; i < kPeaks; ++i) {
    const float angle = glm::two_pi<float>() * (static_cast<float>(i) + scatter(i, 1) * 0.6f) / kPeaks;
    const float distance = kMountainRing * (0.85f + 0.3f * scatter(i, 2));
    const float height = 70.0f + 170.0f * scatter(i, 3) * scatter(i, 4) + 50.0f * scatter(i, 5);
    const float radius = height * (0.9f + 0.6f * scatter(i, 6));
    const glm::vec3 at = centre + glm::vec3(std::sin(angle) * distance, 0.0f, std::cos(angle) * distance);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {at.x, groundY, at.z});
    m = glm::rotate(m, scatter(i, 7) * glm::two_pi<float>(), glm::vec3(0, 1, 0));
    engine::appendMesh(mesh, engine::makeCone(radius, height, 5 + i % 3), m);
  }
  return mesh;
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
  moon.addComponent<GetGlobalMatrix>();
}

// The sky's rings, from the nadir up: its vertices carry its colours
// (sky.vert), so they lie close together around the horizon, where the
// glowing band and the gradient change fastest, and further apart overhead.
constexpr float kSkyElevations[] = {-90.0f, -40.0f, -15.0f, -6.0f, -3.0f, -1.5f, 0.0f,  1.0f,
                                    2.0f,   3.0f,   4.5f,   6.5f,  9.0f,  12.0f, 16.0f, 22.0f,
                                    30.0f,  40.0f,  52.0f,  66.0f, 80.0f, 90.0f};
constexpr int kSkyRings = static_cast<int>(sizeof kSkyElevations / sizeof kSkyElevations[0]);
// The sky below the horizon comes in pieces, each drawn only while the
// ground may leave some of it uncovered (LookFollower): below these rings,
// lowest first.
constexpr int kSkyPieceTops[] = {3, 5};
constexpr float kSkyRadius = 2500.0f;

// The rings `firstRing` to `lastRing` of the sky, seen from inside.
engine::MeshData skyDome(float radius, int firstRing, int lastRing) {
  constexpr int kSegments = 48;
  engine::MeshData dome;
  for (int r = firstRing; r <= lastRing; ++r) {
    const float elevation = glm::radians(kSkyElevations[r]);
    for (int s = 0; s <= kSegments; ++s) {
      const float azimuth = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(kSegments);
      const glm::vec3 dir{std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                          std::cos(elevation) * std::cos(azimuth)};
      dome.positions.push_back(dir * radius);
      dome.normals.push_back(-dir);
      dome.uvs.push_back({static_cast<float>(s) / kSegments, static_cast<float>(r) / (kSkyRings - 1)});
    }
  }
  constexpr auto kColumns = static_cast<uint32_t>(kSegments + 1);
  const auto bands = static_cast<uint32_t>(lastRing - firstRing);
  for (uint32_t r = 0; r < bands; ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
      const uint32_t a = r * kColumns + s, b = a + 1, c = a + kColumns, d = c + 1;
      // Wound to face the centre, where the camera is.
      dome.indices.insert(dome.indices.end(), {a, b, c, b, d, c});
    }
  }
  return dome;
}

// The masks and the sky fade the level manager animates; until they
// publish, nothing is dissolved and the sky is shown.
void defaultMasks(engine::Scene& scene) {
  engine::ShaderGlobals& globals = scene.shaderGlobals();
  for (const char* mask : {"_TerrainDissolve", "_CarDissolve"})
    if (!globals.getVector(mask)) globals.setVector(mask, {0.0f, 0.0f, 0.0f, 1.0e7f});
  if (!globals.getFloat("_SkyboxFade")) globals.setFloat("_SkyboxFade", 1.0f);
}

}  // namespace

void addWorldVisuals(engine::Scene& scene, const WorldBounds& bounds, engine::Terrain* terrain,
                     bool addMoonLight) {
  glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
  float groundY = bounds.min.y - kGroundDepth;
  float groundSize = kGroundSize;
  engine::GameObject* groundParent = nullptr;
  if (terrain) {
    groundParent = &terrain->gameObject();
    centre = terrain->transform().position();
    groundY = centre.y + terrain->height;
    groundSize = terrain->size;
  }

  engine::GameObject& settings = scene.createObject("Render Settings");
  auto& environment = settings.addComponent<engine::RenderEnvironment>();
  environment.fogDensity = 1.0f / 520.0f;

  const glm::vec3 groundAt =
      terrain ? glm::vec3(0.0f, terrain->height, 0.0f) : glm::vec3(centre.x, groundY, centre.z);
  engine::MeshRenderer& ground = addMeshObject(scene, groundParent, "Ground",
                                               share(engine::makePlane(groundSize, groundSize, kGroundCells)),
                                               groundMaterial("ground"), groundAt);

  engine::Material mountains;
  mountains.shader = "scenery";
  mountains.color = palette::opaque({0.04f, 0.03f, 0.08f});
  mountains.setVector("_RimColor", {palette::kMagenta, 0.45f});
  mountains.order = 10;
  // As the ground: nothing of it shows past the terrain's mask.
  mountains.maskGlobal = "_TerrainDissolve";
  mountains.hiddenPastMask = true;
  engine::MeshRenderer& mountainsShown =
      addMeshObject(scene, groundParent, "Mountains", share(mountainRing(glm::vec3(0.0f), 0.0f)),
                    std::move(mountains), groundAt);

  // The sky shader pins it to the far plane, so its size does not matter as
  // long as it surrounds the camera.
  constexpr int kSkyPieces = static_cast<int>(sizeof kSkyPieceTops / sizeof kSkyPieceTops[0]);
  engine::MeshRenderer& sky = addMeshObject(
      scene, nullptr, "Sky", share(skyDome(kSkyRadius, kSkyPieceTops[kSkyPieces - 1], kSkyRings - 1)),
      skyMaterial("sky"), centre);
  // Most of the screen's lower half looks at these through the ground:
  // every pixel of them that the ground covers would still be rasterised
  // and depth-tested for nothing.
  std::vector<LookFollower::SkyPiece> skyBelow;
  for (int i = 0, bottom = 0; i < kSkyPieces; bottom = kSkyPieceTops[i++]) {
    engine::MeshRenderer& piece =
        addMeshObject(scene, nullptr, "Sky Below " + std::to_string(i + 1),
                      share(skyDome(kSkyRadius, bottom, kSkyPieceTops[i])), skyMaterial("sky"), centre);
    skyBelow.push_back({&piece, glm::radians(kSkyElevations[kSkyPieceTops[i]])});
  }

  auto& follower = settings.addComponent<LookFollower>();
  follower.terrain = terrain;
  follower.ground = &ground;
  follower.sky = &sky;
  follower.skyBelow = std::move(skyBelow);
  follower.skyRadius = kSkyRadius;
  follower.environment = &environment;
  follower.mountains = &mountainsShown;
  follower.groundReach = groundSize * 0.5f;
  follower.mountainsReach = kMountainRing * 1.15f + 400.0f;
  follower.apply();

  defaultMasks(scene);
  if (addMoonLight) addMoon(scene);
}

}  // namespace game
