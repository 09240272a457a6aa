#include "game/render/LevelVisuals.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/Effects.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/render/Primitives.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {
namespace {

using namespace visuals;

void addPointLight(engine::GameObject& object, const glm::vec3& color, float intensity, float range) {
  auto& light = object.addComponent<engine::Light>();
  light.kind = engine::LightKind::Point;
  light.color = {color, 1.0f};
  light.intensity = intensity;
  light.range = range;
}

}  // namespace

void addRoadVisuals(engine::RoadMeshComponent& road) {
  engine::Material m;
  m.shader = "road";
  m.color = palette::opaque(palette::kAsphalt);
  m.setVector("_EdgeColor", palette::opaque(palette::kCyan));
  m.setVector("_LaneColor", palette::opaque(palette::kMagenta * 0.8f));
  m.setVector("_GlowColor", palette::opaque(palette::kViolet * 0.35f));
  road.gameObject().addComponent<engine::MeshRenderer>(road.sharedMesh(), std::move(m));
}

void addDataCubeVisuals(engine::Scene& scene, engine::GameObject& cube) {
  static const MeshPtr box = share(engine::makeBox(glm::vec3(1.0f)));
  cube.addComponent<engine::MeshRenderer>(box, neon(palette::kDataGreen * 1.3f, 0.1f));
  engine::MeshRenderer& glow = addMeshObject(scene, &cube, "Glow", haloQuad(), halo(palette::kDataGreen, 0.55f));
  glow.gameObject().transform().localScale = glm::vec3(4.0f);
  addPointLight(cube, palette::kDataGreen, 1.6f, 9.0f);
}

void addGateVisuals(engine::Scene& scene, engine::GameObject& gate) {
  // The portal stands two units above the road and is ten units wide before
  // it scales to the road: an arch of radius five from the road surface.
  constexpr float kRadius = 5.0f;
  const glm::vec3 roadLevel{0.0f, -2.0f, 0.0f};
  engine::MeshData arch;
  engine::appendMesh(arch, engine::makeTorus(kRadius, 0.3f, 40, 8, 180.0f),
                     glm::translate(glm::mat4(1.0f), roadLevel));
  gate.addComponent<engine::MeshRenderer>(share(std::move(arch)), neon(palette::kMagenta * 1.4f));

  engine::Material surface;
  surface.shader = "portal";
  surface.emission = palette::kViolet;
  surface.setVector("_SecondColor", palette::opaque(palette::kCyan));
  surface.opacity = 0.8f;
  surface.blend = engine::BlendMode::Additive;
  surface.doubleSided = true;
  addMeshObject(scene, &gate, "Gate Surface", share(engine::makeQuad(2.0f * kRadius, kRadius)),
                std::move(surface), roadLevel + glm::vec3(0.0f, kRadius * 0.5f, 0.0f));
  addPointLight(gate, palette::kMagenta, 2.5f, 22.0f);
}

}  // namespace game
