// Small helpers the game's visuals share: adding a child object with a
// mesh, and the materials the pieces are made of.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game::visuals {

using MeshPtr = std::shared_ptr<const engine::MeshData>;

MeshPtr share(engine::MeshData mesh);

// A new child of `parent` (a root object when null) carrying a MeshRenderer.
engine::MeshRenderer& addMeshObject(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                    MeshPtr mesh, engine::Material material,
                                    const glm::vec3& localPosition = glm::vec3(0.0f));

engine::Material paint(const glm::vec3& color, const glm::vec3& rim, float shininess);
engine::Material neon(const glm::vec3& glow, float edgeWidth = 0.0f);
// A camera-facing glow sprite; use with haloQuad().
engine::Material halo(const glm::vec3& glow, float strength);
MeshPtr haloQuad();
// `material` for a piece of a level (a data cube, a portal): it burns away
// with the road and the ground where the terrain's dissolve mask closes.
engine::Material withLevel(engine::Material material);

}  // namespace game::visuals
