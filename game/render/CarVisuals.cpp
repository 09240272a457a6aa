#include "game/render/CarVisuals.h"

#include "engine/effects/TrailEffect.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/LevelVisuals.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"
#include "game/vehicle/Car.h"
#include "game/world/WorldParts.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {
namespace {

using namespace visuals;

glm::mat4 at(const glm::vec3& position) {
  return glm::translate(glm::mat4(1.0f), position);
}

// The car's frame: origin on the road between the wheels, +z forward; the
// wheels' centres sit 0.35 up, 1.25 ahead and behind.
engine::MeshData bodyMesh() {
  engine::MeshData mesh;
  engine::appendMesh(mesh, engine::makeBox({1.7f, 0.42f, 3.9f}), at({0.0f, 0.52f, 0.0f}));
  engine::appendMesh(mesh, engine::makeBox({1.5f, 0.14f, 2.9f}), at({0.0f, 0.78f, -0.15f}));
  engine::appendMesh(mesh, engine::makeBox({1.3f, 0.34f, 1.6f}), at({0.0f, 1.0f, -0.35f}));
  // The rear wing and its struts.
  engine::appendMesh(mesh, engine::makeBox({1.8f, 0.05f, 0.4f}), at({0.0f, 1.08f, -1.75f}));
  for (float x : {-0.6f, 0.6f})
    engine::appendMesh(mesh, engine::makeBox({0.06f, 0.3f, 0.1f}), at({x, 0.9f, -1.75f}));
  return mesh;
}

engine::MeshData windowMesh() {
  engine::MeshData mesh;
  engine::appendMesh(mesh, engine::makeBox({1.32f, 0.2f, 1.4f}), at({0.0f, 1.03f, -0.35f}));
  return mesh;
}

engine::MeshData pairOfBoxes(const glm::vec3& size, const glm::vec3& right) {
  engine::MeshData mesh;
  engine::appendMesh(mesh, engine::makeBox(size), at(right));
  engine::appendMesh(mesh, engine::makeBox(size), at({-right.x, right.y, right.z}));
  return mesh;
}

// The car's parts vanish outside the dissolve mask the game moves with it.
engine::Material dissolving(engine::Material m) {
  m.setFloat("_Dissolves", 1.0f);
  return m;
}

void styleTrail(engine::TrailEffect* trail, const glm::vec3& color, float alpha, float width,
                float lifetime) {
  if (!trail) return;
  trail->color = {color, alpha};
  trail->width = width;
  trail->lifetime = lifetime;
}

}  // namespace

void addCarVisuals(engine::Scene& scene, const CarParts& parts) {
  engine::GameObject& car = parts.car->gameObject();
  // Lighter than the asphalt, its outline lit: the car reads against the road.
  addMeshObject(scene, &car, "Body", share(bodyMesh()),
                dissolving(paint(palette::kCarPaint, palette::kCarRim, 40.0f)));
  addMeshObject(scene, &car, "Windows", share(windowMesh()),
                dissolving(paint({0.02f, 0.03f, 0.06f}, palette::kCyan * 0.8f, 90.0f)));
  addMeshObject(scene, &car, "Tail Lights", share(pairOfBoxes({0.55f, 0.1f, 0.04f}, {0.5f, 0.62f, -1.96f})),
                dissolving(neon(palette::kTailRed * 1.6f)));
  // A thin light bar across the rear, the part of the car the chase camera sees most.
  engine::MeshData tailBar;
  engine::appendMesh(tailBar, engine::makeBox({1.5f, 0.04f, 0.04f}), at({0.0f, 0.72f, -1.96f}));
  addMeshObject(scene, &car, "Tail Bar", share(std::move(tailBar)),
                dissolving(neon(palette::kTailRed * 1.3f)));
  addMeshObject(scene, &car, "Head Lights", share(pairOfBoxes({0.42f, 0.08f, 0.04f}, {0.55f, 0.6f, 1.96f})),
                dissolving(neon(palette::kHeadlight)));
  addMeshObject(scene, &car, "Side Strips", share(pairOfBoxes({0.04f, 0.05f, 3.5f}, {0.86f, 0.36f, 0.0f})),
                dissolving(neon(palette::kCyan * 1.4f)));
  auto tyre = share(engine::makeCylinder(0.35f, 0.3f, 18));
  for (engine::Transform* wheel : parts.wheels) {
    if (!wheel) continue;
    // The rim catches the neon: the tyres' outline shows against the road.
    wheel->gameObject().addComponent<engine::MeshRenderer>(
        tyre, dissolving(paint(palette::kTyre, palette::kCyan * 0.6f, 0.0f)));
  }

  // The neon under the car, pooling on the road around it.
  addLightPool(scene, car, palette::kViolet, 0.55f, 4.5f, 0.0f);

  styleTrail(parts.leftTrail, palette::kMagenta, 1.0f, 0.6f, 0.9f);
  styleTrail(parts.rightTrail, palette::kCyan, 1.0f, 0.6f, 0.9f);
  // Skid marks lie on the road and stay a while, glowing faintly.
  for (engine::TrailEffect* track : parts.tireTracks) {
    styleTrail(track, palette::kMagenta * 0.8f + palette::kViolet * 0.2f, 0.55f, 0.3f, 2.5f);
    if (track) track->faceCamera = false;
  }
}

}  // namespace game
