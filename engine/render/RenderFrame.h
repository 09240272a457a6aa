// What one frame draws, gathered from a scene without touching the GPU: the
// active camera and its matrices, the sun, the nearest point lights, the
// environment, the visible mesh renderers sorted into the order they are
// drawn in, and the particle effects with something to show. Gathering also
// advances the trails' point histories. The lists
// keep their storage between frames, so a steady scene allocates nothing.
// Depends on the scene core, the effects and MeshRenderer.
#pragma once

#include "engine/effects/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <vector>

namespace engine {

class Light;
class ParticleEffect;
class Scene;
class TrailEffect;

struct DrawItem {
  const MeshRenderer* renderer = nullptr;
  glm::mat4 model{1.0f};
  float viewDepth = 0.0f;  // distance along the camera's forward axis
};

// A particle effect with live particles, and where its object is.
struct ParticleDraw {
  const ParticleEffect* effect = nullptr;
  glm::mat4 world{1.0f};
};

struct PointLightData {
  glm::vec3 position{0.0f};
  float range = 1.0f;
  glm::vec3 color{0.0f};  // colour times intensity
};

// A light found while gathering, before the nearest are chosen.
struct LightCandidate {
  const Light* light = nullptr;
  glm::vec3 position{0.0f};
  float distance = 0.0f;  // from the camera to the edge of its reach
};

struct RenderFrame {
  static constexpr int kMaxPointLights = 4;  // as many as the shaders take

  bool hasCamera = false;
  CameraKind cameraKind = CameraKind::Game;
  glm::vec3 cameraPosition{0.0f};
  glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};

  // The direction the sunlight travels (the light's forward axis).
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 sunColor{0.0f};  // colour times intensity; black without a sun
  std::array<PointLightData, kMaxPointLights> pointLights{};
  int pointLightCount = 0;

  glm::vec3 ambientColor{0.2f};
  glm::vec3 fogColor{0.0f};
  float fogDensity = 0.0f;
  glm::vec3 clearColor{0.0f};

  double time = 0.0;

  std::vector<DrawItem> opaque;       // by order, grouped by shader, then near to far
  std::vector<DrawItem> background;   // after the opaque ones
  std::vector<DrawItem> transparent;  // far to near
  std::vector<const TrailEffect*> trails;
  std::vector<ParticleDraw> particles;
  // Renderers of active objects that are hidden for now (MeshRenderer::
  // visible false: a flourish waiting for its moment), and on request those
  // below switched-off objects. Not drawn; the GPU gets their meshes ahead,
  // so their first showing creates nothing.
  std::vector<const MeshRenderer*> hidden;
  std::vector<LightCandidate> lightCandidates;  // working storage of gatherRenderFrame
};

// Fills `frame` from the active objects of `scene`; `aspect` is the image's
// width over its height. Without an active camera, hasCamera stays false
// and the lists stay empty. `withInactive` lists the renderers below
// switched-off objects with the hidden ones too (a scene prepared unseen,
// whose start switches some on).
void gatherRenderFrame(Scene& scene, float aspect, RenderFrame& frame, bool withInactive = false);

}  // namespace engine
