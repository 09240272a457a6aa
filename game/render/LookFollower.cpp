#include "game/render/LookFollower.h"

#include "engine/core/Log.h"
#include "engine/effects/Terrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/Scene.h"
#include "game/render/LookPresets.h"

namespace game {

void LookFollower::update(float) {
  apply();
}

void LookFollower::apply() {
  const engine::Environment& wanted = scene().services().environment;
  if (environment) environment->ambientColor = glm::vec3(wanted.ambientColor);
  const std::string& groundName = terrain ? terrain->materialTemplate : groundShown_;
  if (ground && (!applied_ || groundName != groundShown_)) {
    if (!isKnownGroundLook(groundName))
      engine::Log::error("No ground look is called '" + groundName + "'; showing the default ground");
    ground->material = groundMaterial(groundName);
    groundShown_ = groundName;
    showGroundColors(groundLook(groundName));
  }
  if (!applied_ || wanted.skyboxMaterial != skyShown_) {
    if (!isKnownSkyLook(wanted.skyboxMaterial))
      engine::Log::error("No sky look is called '" + wanted.skyboxMaterial + "'; showing the default sky");
    if (sky) sky->material = skyMaterial(wanted.skyboxMaterial);
    if (environment) {
      environment->fogColor = skyLook(wanted.skyboxMaterial).fog;
      environment->clearColor = environment->fogColor;
    }
    skyShown_ = wanted.skyboxMaterial;
  }
  applied_ = true;
  chooseDissolveShaders();
}

void LookFollower::showGroundColors(const GroundLook& look) {
  if (mountains) mountains->material.setVector("_RimColor", {look.mountainRim, 0.45f});
  // The roads of every level and the dissolve edges of everything read
  // these, so a look reaches a road built later too.
  engine::ShaderGlobals& globals = scene().shaderGlobals();
  globals.setVector("_RoadEdgeColor", {look.roadEdge, 1.0f});
  globals.setVector("_RoadLaneColor", {look.roadLane, 1.0f});
  globals.setVector("_DissolveEdgeColor", {look.accent, 1.0f});
}

// The other of the pair is the material's alternate: the unseen frames
// behind the splash bring both up, whichever "Main" starts with.
void LookFollower::useShader(engine::MeshRenderer* renderer, const char* shader, const char* other) {
  if (!renderer) return;
  engine::Material& material = renderer->material;
  if (material.shader != shader) material.shader = shader;
  if (material.alternateShaders.size() != 1 || material.alternateShaders[0] != other)
    material.alternateShaders = {other};
}

void LookFollower::chooseDissolveShaders() {
  const auto mask = scene().shaderGlobals().getVector("_TerrainDissolve");
  const float radius = mask ? mask->w : 1.0e7f;
  const bool groundDissolves = radius < groundReach;
  const bool mountainsDissolve = radius < mountainsReach;
  useShader(ground, groundDissolves ? "ground_dissolve" : "ground",
            groundDissolves ? "ground" : "ground_dissolve");
  useShader(mountains, mountainsDissolve ? "scenery_dissolve" : "scenery",
            mountainsDissolve ? "scenery" : "scenery_dissolve");
}

}  // namespace game
