/*
 * Builds the meshes' shared handles, the renderer objects and the material presets that the other
 * visuals combine. Each material function fills a fresh Material and returns it by value, so a
 * caller may still adjust it, or pass it through withLevel(), before addMeshObject() moves it into
 * a renderer.
 */
#include "game/render/VisualParts.h"

#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game::visuals {

// Takes the mesh by value and moves it into the shared, constant copy: a temporary gets there
// without its vertex data being duplicated.
MeshPtr share(engine::MeshData mesh) {
  return std::make_shared<const engine::MeshData>(std::move(mesh));
}

engine::MeshRenderer& addMeshObject(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                    MeshPtr mesh, engine::Material material, const glm::vec3& localPosition) {
  engine::GameObject& object = scene.createObject(name, parent);
  object.transform().localPosition = localPosition;
  return object.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

engine::Material paint(const glm::vec3& color, const glm::vec3& rim, float shininess) {
  engine::Material m;
  m.shader = "lit";
  m.color = {color, 1.0f};
  m.setVector("_RimColor", {rim, 1.0f});
  m.setFloat("_Shininess", shininess);
  return m;
}

engine::Material neon(const glm::vec3& glow, float edgeWidth) {
  engine::Material m;
  m.shader = "neon";
  m.color = {0.0f, 0.0f, 0.0f, 1.0f};
  m.emission = glow;
  m.setFloat("_EdgeWidth", edgeWidth);
  return m;
}

engine::Material halo(const glm::vec3& glow, float strength) {
  engine::Material m;
  m.shader = "halo";
  m.emission = glow;
  m.opacity = strength;
  m.blend = engine::BlendMode::Additive;
  m.doubleSided = true;
  return m;
}

// Works on its own copy, so the material a caller passes as an lvalue keeps its settings.
engine::Material withLevel(engine::Material material) {
  material.setFloat("_LevelDissolves", 1.0f);
  // Its shaders show nothing past the terrain's mask (they burn or fade
  // away at its edge): the renderer leaves it out while the mask hides it.
  material.maskGlobal = "_TerrainDissolve";
  material.hiddenPastMask = true;
  return material;
}

// Built on the first call and kept for the rest of the run, so every halo refers to one mesh.
MeshPtr haloQuad() {
  static const MeshPtr quad = share(engine::makeQuad(1.0f, 1.0f));
  return quad;
}

}  // namespace game::visuals
