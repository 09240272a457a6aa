#include "game/render/SceneVisuals.h"

#include "engine/effects/Light.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/render/CarVisuals.h"
#include "game/render/EffectVisuals.h"
#include "game/render/GetGlobalMatrix.h"
#include "game/render/LevelVisuals.h"
#include "game/render/RespawnVisuals.h"
#include "game/render/RoadLeadIn.h"
#include "game/render/TreeVisuals.h"
#include "game/render/WorldVisuals.h"
#include "game/world/WorldParts.h"

#include <glm/common.hpp>

#include <limits>
#include <utility>

namespace game {
namespace {

WorldBounds roadBounds(const std::vector<LevelParts>& levels) {
  WorldBounds bounds{glm::vec3(std::numeric_limits<float>::max()),
                     glm::vec3(std::numeric_limits<float>::lowest())};
  for (const LevelParts& level : levels) {
    if (!level.road) continue;
    // Road meshes are built in world units and their objects stay at the origin.
    const glm::mat4 toWorld = level.road->transform().localToWorld();
    for (const glm::vec3& p : level.road->mesh().positions) {
      const glm::vec3 world = glm::vec3(toWorld * glm::vec4(p, 1.0f));
      bounds.min = glm::min(bounds.min, world);
      bounds.max = glm::max(bounds.max, world);
    }
  }
  if (bounds.min.x > bounds.max.x) bounds = {};
  return bounds;
}

// `group` is the level's index / 10: each group grows its own trees.
void dressLevel(engine::Scene& scene, const LevelParts& level, int group) {
  if (level.road) addRoadVisuals(*level.road);
  if (level.road && level.roadPath) addRoadLeadIn(scene, *level.road, level.roadPath->path());
  if (level.level && level.roadPath)
    addTreeVisuals(scene, level.level->gameObject(), *level.roadPath, level.level->width, group);
  for (engine::GameObject* cube : level.cubes) {
    addDataCubeVisuals(scene, *cube, level.roadPath);
    // The visible cube's holder is the data cube the level code drives.
    engine::GameObject* holder = cube->parent();
    if (auto* dataCube = holder ? holder->getComponent<DataCube>() : nullptr)
      addDataCubeEffects(scene, *dataCube);
  }
  if (level.gate) addGateVisuals(scene, *level.gate);
  if (level.portalBurst) addPortalBurstEffects(scene, *level.portalBurst);
  if (level.respawn) addRespawnVisuals(scene, *level.respawn);
}

// Dresses a level that is not on show when the scene opens at its first
// showing (its first wake): the meshes of forty roads and the glows of
// their cubes would otherwise all be made before the first frame. Such a
// level's road is built at that same wake, just before this, so it is
// looked up then.
class DressWhenShown : public engine::Component {
 public:
  DressWhenShown(LevelParts level, int group) : level_(std::move(level)), group_(group) {}
  void awake() override {
    if (!level_.road) level_.road = gameObject().getComponentInChildren<engine::RoadMeshComponent>();
    if (!level_.roadPath) level_.roadPath = gameObject().getComponentInChildren<engine::PathComponent>();
    dressLevel(scene(), level_, group_);
  }

 private:
  LevelParts level_;
  int group_ = 0;
};

}  // namespace

void addSceneVisuals(engine::Scene& scene, const WorldParts& parts) {
  for (std::size_t i = 0; i < parts.levels.size(); ++i) {
    const LevelParts& level = parts.levels[i];
    const int group = static_cast<int>(i / 10);
    engine::GameObject* levelObject = level.level ? &level.level->gameObject() : nullptr;
    if (levelObject && !levelObject->activeInHierarchy())
      levelObject->addComponent<DressWhenShown>(level, group);
    else
      dressLevel(scene, level, group);
  }
  if (parts.car.car) addCarVisuals(scene, parts.car);
  if (parts.stargate) addStargateVisuals(scene, *parts.stargate);
  const bool sceneHasSun = parts.sun && parts.sun->kind == engine::LightKind::Directional;
  // The sun gives the shaders their light matrix; without one the moon
  // that the world visuals add does.
  if (sceneHasSun) parts.sun->gameObject().addComponent<GetGlobalMatrix>();
  addWorldVisuals(scene, roadBounds(parts.levels), parts.terrain, !sceneHasSun);
}

}  // namespace game
