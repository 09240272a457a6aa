#include "game/render/LookFollower.h"

#include "engine/core/Log.h"
#include "engine/effects/Terrain.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/LookPresets.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void LookFollower::update(float) {
  apply();
  showSkyBelow();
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
    for (const SkyPiece& piece : skyBelow)
      if (piece.renderer) piece.renderer->material = skyMaterial(wanted.skyboxMaterial);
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

// Each piece is shown unless the whole ground stands between every camera
// and all of it.
void LookFollower::showSkyBelow() {
  if (skyBelow.empty()) return;
  if (!camerasFound_) {
    camerasFound_ = true;
    for (engine::GameObject* root : scene().roots())
      for (const engine::VirtualCamera* camera : root->getComponentsInChildren<engine::VirtualCamera>(true))
        cameras_.push_back(camera);
  }
  const auto mask = scene().shaderGlobals().getVector("_TerrainDissolve");
  const bool groundWhole = ground && ground->enabled() && ground->visible &&
                           ground->gameObject().activeInHierarchy() && (!mask || mask->w >= groundReach);
  for (const SkyPiece& piece : skyBelow) {
    if (!piece.renderer) continue;
    bool hidden = groundWhole && !cameras_.empty();
    for (const engine::VirtualCamera* camera : cameras_) hidden = hidden && groundHides(piece, *camera);
    piece.renderer->visible = !hidden;
  }
}

// A piece of the sky below the ground's plane: a ray from a
// camera above that plane to any point of it crosses the plane first, at
// a share t of the way there. The ground covers that crossing when it lies
// within the ground's inscribed circle and nearer than the far clip: the
// crossing is no further from the ground's centre than (1 - t) of the
// camera's distance plus t of the point's, with t at most tMax, reached at
// the piece's top ring.
bool LookFollower::groundHides(const SkyPiece& piece, const engine::VirtualCamera& camera) const {
  // The camera may still move this frame, after this update.
  constexpr float kMoveMargin = 10.0f;
  const auto across = [](const glm::vec3& v) { return glm::vec2(v.x, v.z); };
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 groundCentre = ground->transform().position();
  const glm::vec3 skyCentre = piece.renderer->transform().position();
  const float groundY = groundCentre.y;
  const float pieceTop = skyCentre.y + skyRadius * std::sin(piece.top);
  if (eye.y - kMoveMargin <= groundY || pieceTop >= groundY) return false;
  const float highest = eye.y + kMoveMargin;
  const float tMax = (highest - groundY) / (highest - pieceTop);
  const float eyeOff = glm::distance(across(eye), across(groundCentre)) + kMoveMargin;
  const float pointOff =
      skyRadius * std::cos(piece.top) + glm::distance(across(skyCentre), across(groundCentre));
  if (std::max(eyeOff, (1.0f - tMax) * eyeOff + tMax * pointOff) >= groundReach) return false;
  return tMax * (skyRadius + glm::distance(eye, skyCentre) + kMoveMargin) < camera.farClip;
}

}  // namespace game
