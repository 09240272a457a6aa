/*
 * Turns the scene tree into the flat lists one frame is drawn from. gatherRenderFrame clears the
 * lists and sets the time, lets a Gatherer walk the tree, reads the environment and camera it
 * found, picks the lights, and last splits and sorts the meshes. The order matters: trails use the
 * time during the walk, while light distances and mesh depths need the camera position. The lists
 * point at the scene's own components, so they must not be used after those are gone.
 */
#include "engine/render/RenderFrame.h"

#include "engine/effects/Light.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {
namespace {

// Walks the tree depth first and sorts enabled components by type into the frame's lists. It
// writes through references, so the lists must be cleared before the walk.
class Gatherer {
 public:
  Gatherer(RenderFrame& frame, std::vector<LightCandidate>& lights, bool withInactive)
      : frame_(frame), lights_(lights), withInactive_(withInactive) {}

  // An inactive object ends the walk for its whole subtree, so no camera, light or trail below it
  // is found.
  void visit(GameObject& object, const glm::mat4& parentWorld) {
    if (!object.activeSelf()) {
      if (withInactive_) visitInactive(object);
      return;
    }
    const Transform& t = object.transform();
    // A point is scaled, rotated, moved, then taken through the parent: with scale 2 and position
    // x = 5, local x = 1 lands at 7 in the parent's space.
    const glm::mat4 world = parentWorld * glm::translate(glm::mat4(1.0f), t.localPosition) *
                            glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      Component* c = component.get();
      if (auto* renderer = dynamic_cast<MeshRenderer*>(c)) {
        // A renderer without a mesh or indices lands in no list. The depth stays 0 until the
        // split, when the camera is known.
        if (renderer->mesh && !renderer->mesh->indices.empty()) {
          if (renderer->visible)
            meshes_.push_back({renderer, world, 0.0f});
          else
            frame_.hidden.push_back(renderer);
        }
      } else if (auto* trail = dynamic_cast<TrailEffect*>(c)) {
        // A trail that has stopped emitting still drops its old points. Fewer than two points make
        // no line, so such a trail is not listed.
        if (trail->emitting)
          trail->recordPoint(glm::vec3(world[3]), frame_.time);
        else
          trail->recordGap();
        trail->dropExpiredPoints(frame_.time);
        if (trail->points().size() >= 2) frame_.trails.push_back(trail);
      } else if (auto* particles = dynamic_cast<ParticleEffect*>(c)) {
        if (particles->hasLive(frame_.time)) frame_.particles.push_back({particles, world});
      } else if (auto* light = dynamic_cast<Light*>(c)) {
        lights_.push_back({light, glm::vec3(world[3]), 0.0f});
      } else if (auto* camera = dynamic_cast<VirtualCamera*>(c)) {
        // The first one met wins: parents come before children, earlier roots before later ones.
        if (!camera_) camera_ = camera;
      } else if (auto* environment = dynamic_cast<RenderEnvironment*>(c)) {
        if (!environment_) environment_ = environment;
      }
    }
    for (Transform* child : t.children()) visit(child->gameObject(), world);
  }

  // Renderers below a switched-off object are not drawn, but their meshes
  // are listed with the hidden ones (switched on later, they find their
  // meshes up).
  void visitInactive(GameObject& object) {
    // Children count here even if they are active themselves, and `visible` is not asked. A
    // disabled component or an empty mesh still keeps a renderer out.
    for (const auto& component : object.components())
      if (auto* renderer = dynamic_cast<MeshRenderer*>(component.get()))
        if (component->enabled() && renderer->mesh && !renderer->mesh->indices.empty())
          frame_.hidden.push_back(renderer);
    for (Transform* child : object.transform().children()) visitInactive(child->gameObject());
  }

  const VirtualCamera* camera() const { return camera_; }
  const RenderEnvironment* environment() const { return environment_; }

 private:
  RenderFrame& frame_;
  std::vector<LightCandidate>& lights_;
  bool withInactive_;
  // Initialised from frame_, so it must stay declared after it.
  std::vector<DrawItem>& meshes_ = frame_.opaque;  // everything lands here, then is split
  const VirtualCamera* camera_ = nullptr;
  const RenderEnvironment* environment_ = nullptr;
};

// Needs frame.cameraPosition to be set. The first directional light becomes the sun and further
// ones are ignored; without one the sun stays black.
void chooseLights(RenderFrame& frame, std::vector<LightCandidate>& lights) {
  frame.sunColor = glm::vec3(0.0f);
  frame.pointLightCount = 0;
  bool sun = false;
  for (LightCandidate& pending : lights) {
    const Light& light = *pending.light;
    if (light.kind == LightKind::Directional) {
      if (sun) continue;
      sun = true;
      frame.sunDirection = glm::normalize(light.transform().forward());
      frame.sunColor = glm::vec3(light.color) * light.intensity;
    }
    // Measured to the edge of the light's reach, so a far but wide light can win: 30 away with
    // range 25 gives 5, ahead of 10 away with range 2, which gives 8. Below zero, the camera is
    // within reach.
    pending.distance = glm::distance(pending.position, frame.cameraPosition) - light.range;
  }
  // The nearest point lights light the frame; the rest are too far to matter.
  auto points = std::partition(lights.begin(), lights.end(),
                               [](const LightCandidate& p) { return p.light->kind == LightKind::Point; });
  // Only the part before `points` holds point lights, so directional ones are neither sorted nor
  // copied.
  std::sort(lights.begin(), points,
            [](const LightCandidate& a, const LightCandidate& b) { return a.distance < b.distance; });
  for (auto it = lights.begin(); it != points && frame.pointLightCount < RenderFrame::kMaxPointLights; ++it) {
    frame.pointLights[static_cast<std::size_t>(frame.pointLightCount++)] = {
        it->position, std::max(it->light->range, 1e-3f), glm::vec3(it->light->color) * it->light->intensity};
  }
}

}  // namespace

void gatherRenderFrame(Scene& scene, float aspect, RenderFrame& frame, bool withInactive) {
  frame.opaque.clear();
  frame.background.clear();
  frame.transparent.clear();
  frame.trails.clear();
  frame.particles.clear();
  frame.hidden.clear();
  frame.time = scene.time().time;
  frame.hasCamera = false;

  std::vector<LightCandidate>& lights = frame.lightCandidates;
  lights.clear();
  Gatherer gatherer(frame, lights, withInactive);
  for (GameObject* root : scene.roots()) gatherer.visit(*root, glm::mat4(1.0f));

  // The colour behind everything, with or without a camera: a scene of UI
  // alone (the splash) may paint its backdrop with the clear instead of a
  // quad over the whole window.
  const RenderEnvironment defaults;
  // Refers to the component or to `defaults` without a copy, so `defaults` must live as long as
  // this is used.
  const RenderEnvironment& environment = gatherer.environment() ? *gatherer.environment() : defaults;
  frame.clearColor = environment.clearColor;

  const VirtualCamera* camera = gatherer.camera();
  if (!camera) {
    frame.opaque.clear();
    frame.particles.clear();
    frame.hidden.clear();
    return;
  }
  frame.hasCamera = true;
  frame.cameraKind = camera->kind;
  frame.cameraPosition = camera->transform().position();
  frame.cameraRotation = camera->transform().rotation();
  frame.view = viewMatrix(frame.cameraPosition, frame.cameraRotation);
  frame.projection = projectionMatrix(fittedVerticalFov(camera->fieldOfView, aspect, camera->narrowestAspect),
                                      aspect, camera->nearClip, camera->farClip);
  frame.viewProjection = frame.projection * frame.view;

  frame.ambientColor = environment.ambientColor;
  frame.fogColor = environment.fogColor;
  frame.fogDensity = environment.fogDensity;
  chooseLights(frame, lights);

  // Split the gathered meshes by queue; the opaque ones stay in place.
  const glm::vec3 forward = frame.cameraRotation * glm::vec3(0, 0, 1);
  // Compacts in place: `kept` never passes `i`, so no unread item is overwritten. With opaque,
  // transparent, opaque, the third item moves to slot 1 and the list shrinks to 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < frame.opaque.size(); ++i) {
    DrawItem item = frame.opaque[i];
    // Depth along the view axis, not distance: for a camera at the origin looking along +z, an
    // object at (3, 0, 10) has depth 10. It is negative behind the camera.
    item.viewDepth = glm::dot(glm::vec3(item.model[3]) - frame.cameraPosition, forward);
    const Material& material = item.renderer->material;
    if (material.background)
      frame.background.push_back(item);
    else if (material.transparent())
      frame.transparent.push_back(item);
    else
      frame.opaque[kept++] = item;
  }
  frame.opaque.resize(kept);
  std::sort(frame.opaque.begin(), frame.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    const Material& ma = a.renderer->material;
    const Material& mb = b.renderer->material;
    if (ma.order != mb.order) return ma.order < mb.order;
    if (ma.shader != mb.shader) return ma.shader < mb.shader;
    // Near to far, so that the depth test spares the pixels of what lies
    // behind (tree clumps, each its own mesh, overlap along the road).
    if (a.viewDepth != b.viewDepth) return a.viewDepth < b.viewDepth;
    // Equal depths fall back to the mesh, which puts uses of the same one together.
    return a.renderer->mesh < b.renderer->mesh;
  });
  // Blending needs what lies behind to be drawn first. The background list is not sorted and keeps
  // the order of the walk.
  std::sort(frame.transparent.begin(), frame.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
}

}  // namespace engine
