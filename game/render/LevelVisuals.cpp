#include "game/render/LevelVisuals.h"

#include "engine/effects/Light.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <vector>

namespace game {

using namespace visuals;

namespace {

// How far inside a dissolve mask's radius the road still shows its glowing
// edge: eight times its band (0.6 m), and a metre to spare.
constexpr float kDissolveGlowReach = 6.0f;

void addPointLight(engine::GameObject& object, const glm::vec3& color, float intensity, float range) {
  auto& light = object.addComponent<engine::Light>();
  light.kind = engine::LightKind::Point;
  light.color = {color, 1.0f};
  light.intensity = intensity;
  light.range = range;
}

}  // namespace

void addLightPool(engine::Scene& scene, engine::GameObject& object, const glm::vec3& color, float strength,
                  float radius, float height, bool ofLevel) {
  static const MeshPtr disc = share(engine::makePlane(1.0f, 1.0f));
  engine::Material m;
  m.shader = "pool";
  m.emission = color;
  m.opacity = strength;
  m.blend = engine::BlendMode::Additive;
  if (ofLevel) m = withLevel(std::move(m));
  // Undo the object's own scale so the pool keeps its size in the world.
  const glm::vec3 scale = object.transform().localScale;
  engine::MeshRenderer& pool = addMeshObject(scene, &object, "Light Pool", disc, std::move(m),
                                             {0.0f, (0.03f - height) / scale.y, 0.0f});
  pool.gameObject().transform().localScale = glm::vec3(2.0f * radius) / scale;
}

namespace {

// How far `object` floats above `road` (one unit for a cube whose level has
// no road to ask).
float heightOverRoad(engine::GameObject& object, const engine::PathComponent* road) {
  if (!road) return 1.0f;
  const glm::vec3 at = object.transform().position();
  return at.y - road->path().closestPoint(at).y;
}

// The road as drawn: the collider's mesh without its underside, which the
// camera never sees from above and would only cost vertex work.
engine::MeshData withoutUnderside(const engine::MeshData& road) {
  engine::MeshData drawn;
  drawn.positions.reserve(road.positions.size());
  drawn.normals.reserve(road.positions.size());
  drawn.uvs.reserve(road.positions.size());
  drawn.indices.reserve(road.indices.size());
  std::vector<uint32_t> remap(road.positions.size(), UINT32_MAX);
  for (std::size_t i = 0; i + 2 < road.indices.size(); i += 3) {
    const glm::vec3 n =
        road.normals[road.indices[i]] + road.normals[road.indices[i + 1]] + road.normals[road.indices[i + 2]];
    if (n.y < -0.5f * glm::length(n)) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const uint32_t from = road.indices[i + k];
      if (remap[from] == UINT32_MAX) {
        remap[from] = static_cast<uint32_t>(drawn.positions.size());
        drawn.positions.push_back(road.positions[from]);
        drawn.normals.push_back(road.normals[from]);
        drawn.uvs.push_back(road.uvs[from]);
      }
      drawn.indices.push_back(remap[from]);
    }
  }
  return drawn;
}

}  // namespace

void addRoadVisuals(engine::RoadMeshComponent& road) {
  engine::Material m;
  m.shader = "road";
  m.color = palette::opaque(palette::kAsphalt);
  // The terrain's dissolve mask cuts the road only between levels.
  m.maskedShader = "road_dissolve";
  m.maskGlobal = "_TerrainDissolve";
  m.maskMargin = kDissolveGlowReach;
  m.hiddenPastMask = true;
  // Its neon is the level group's (LookFollower publishes it).
  road.gameObject().addComponent<engine::MeshRenderer>(share(withoutUnderside(road.mesh())), std::move(m));
}

void addDataCubeVisuals(engine::Scene& scene, engine::GameObject& cube, const engine::PathComponent* road) {
  // Larger than the authored cube so it reads from the chase camera; still
  // inside the trigger the car touches.
  static const MeshPtr box = share(engine::makeBox(glm::vec3(1.7f)));
  // Bright edges around faces the light shades, each its own: the top lit
  // by the sky, the sides darker, so the spinning cube reads as a cube and
  // not as a flat glowing hexagon.
  engine::Material body = neon(palette::kDataGreen * 1.3f, 0.12f);
  body.color = {palette::kDataGreen * 0.35f, 1.0f};
  cube.addComponent<engine::MeshRenderer>(box, withLevel(std::move(body)));
  // The glow stays above the road: cut by it, its straight edge would show.
  const float overRoad = heightOverRoad(cube, road);
  const float scale = cube.transform().localScale.y;
  engine::MeshRenderer& glow =
      addMeshObject(scene, &cube, "Glow", haloQuad(), withLevel(halo(palette::kDataGreen, 0.6f)));
  glow.gameObject().transform().localScale = glm::vec3(5.0f, 2.0f * overRoad, 1.0f) / scale;
  addPointLight(cube, palette::kDataGreen, 1.6f, 9.0f);
  addLightPool(scene, cube, palette::kDataGreen, 0.45f, 4.5f, overRoad, true);
}

namespace {

// The swirling violet-and-cyan face of a portal or the stargate.
engine::Material portalSurface(float opacity) {
  engine::Material surface;
  surface.shader = "portal";
  surface.emission = palette::kViolet;
  surface.setVector("_SecondColor", palette::opaque(palette::kCyan));
  surface.opacity = opacity;
  surface.blend = engine::BlendMode::Additive;
  surface.doubleSided = true;
  return surface;
}

}  // namespace

void addGateVisuals(engine::Scene& scene, engine::GameObject& gate) {
  // The portal stands two units above the road and is ten units wide before
  // it scales to the road: an arch of radius five from the road surface.
  constexpr float kRadius = 5.0f;
  const glm::vec3 roadLevel{0.0f, -2.0f, 0.0f};
  engine::MeshData arch;
  engine::appendMesh(arch, engine::makeTorus(kRadius, 0.3f, 40, 8, 180.0f),
                     glm::translate(glm::mat4(1.0f), roadLevel));
  gate.addComponent<engine::MeshRenderer>(share(std::move(arch)), withLevel(neon(palette::kMagenta * 1.4f)));

  addMeshObject(scene, &gate, "Gate Surface", share(engine::makeQuad(2.0f * kRadius, kRadius)),
                withLevel(portalSurface(0.8f)), roadLevel + glm::vec3(0.0f, kRadius * 0.5f, 0.0f));
  addPointLight(gate, palette::kMagenta, 2.5f, 22.0f);
  addLightPool(scene, gate, palette::kMagenta, 0.5f, 9.0f, 2.0f, true);
}

void addStargateVisuals(engine::Scene& scene, engine::GameObject& stargate) {
  stargate.addComponent<engine::MeshRenderer>(share(engine::makeTorus(30.0f, 1.6f, 64, 10)),
                                              neon(palette::kCyan * 1.5f));
  addMeshObject(scene, &stargate, "Inner Ring", share(engine::makeTorus(26.0f, 0.6f, 64, 6)),
                neon(palette::kMagenta * 1.4f));
  const engine::Material surface = portalSurface(0.7f);
  // The portal shader shows the half disc above the quad's bottom edge:
  // two of them, one turned over, make the whole disc.
  for (float turn : {0.0f, 180.0f}) {
    engine::MeshRenderer& half =
        addMeshObject(scene, &stargate, "Surface", share(engine::makeQuad(52.0f, 26.0f)), surface);
    half.gameObject().transform().localPosition =
        glm::angleAxis(glm::radians(turn), glm::vec3(0, 0, 1)) * glm::vec3(0.0f, 13.0f, 0.0f);
    half.gameObject().transform().localRotation = glm::angleAxis(glm::radians(turn), glm::vec3(0, 0, 1));
  }
}

}  // namespace game
