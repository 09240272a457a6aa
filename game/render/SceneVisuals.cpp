#include "game/render/SceneVisuals.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/effects/Light.h"
#include "engine/effects/Terrain.h"
#include "engine/path/scene/RoadComponents.h"
#include "game/render/CarVisuals.h"
#include "game/render/LevelVisuals.h"
#include "game/render/WorldVisuals.h"

#include <glm/common.hpp>

#include <limits>
#include <vector>

namespace game {
namespace {

struct Found {
  std::vector<engine::RoadMeshComponent*> roads;
  std::vector<engine::GameObject*> cubes;
  std::vector<engine::GameObject*> gates;
  engine::GameObject* car = nullptr;
  engine::GameObject* stargate = nullptr;
  engine::Terrain* terrain = nullptr;
  bool directionalLight = false;
};

// What buildMainScene names (and so what this relies on): a data cube's visible part is the child "Cube"
// of a "DataCube N" holder, a portal's the child "Gate" of a "Portal".
void collect(engine::GameObject& object, Found& found) {
  if (auto* road = object.getComponent<engine::RoadMeshComponent>()) found.roads.push_back(road);
  if (auto* light = object.getComponent<engine::Light>())
    found.directionalLight |= light->kind == engine::LightKind::Directional;
  if (object.name() == "Car" && !object.parent()) found.car = &object;
  if (object.name() == "Stargate" && !object.parent()) found.stargate = &object;
  if (!found.terrain) found.terrain = object.getComponent<engine::Terrain>();
  engine::GameObject* parent = object.parent();
  if (parent && object.name() == "Cube" && parent->name().rfind("DataCube", 0) == 0) found.cubes.push_back(&object);
  if (parent && object.name() == "Gate" && parent->name() == "Portal") found.gates.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) collect(object.child(i), found);
}

WorldBounds roadBounds(const std::vector<engine::RoadMeshComponent*>& roads) {
  WorldBounds bounds{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
  for (const auto* road : roads) {
    // Road meshes are built in world units and their objects stay at the origin.
    const glm::mat4 toWorld = road->transform().localToWorld();
    for (const glm::vec3& p : road->mesh().positions) {
      const glm::vec3 world = glm::vec3(toWorld * glm::vec4(p, 1.0f));
      bounds.min = glm::min(bounds.min, world);
      bounds.max = glm::max(bounds.max, world);
    }
  }
  if (bounds.min.x > bounds.max.x) bounds = {};
  return bounds;
}

}  // namespace

void addSceneVisuals(engine::Scene& scene) {
  Found found;
  // Copied: the visuals add root objects while we go.
  const std::vector<engine::GameObject*> roots = scene.roots();
  for (engine::GameObject* root : roots) collect(*root, found);

  for (auto* road : found.roads) addRoadVisuals(*road);
  for (auto* cube : found.cubes) addDataCubeVisuals(scene, *cube);
  for (auto* gate : found.gates) addGateVisuals(scene, *gate);
  if (found.car) addCarVisuals(scene, *found.car);
  if (found.stargate) addStargateVisuals(scene, *found.stargate);
  addWorldVisuals(scene, roadBounds(found.roads), found.terrain, !found.directionalLight);
}

}  // namespace game
