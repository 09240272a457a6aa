// Draws a mesh at its object's transform with a material. State only: a
// headless run keeps it and draws nothing. Depends on MeshData and Material.
#pragma once

#include "engine/path/MeshData.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <utility>

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const MeshData> meshData, Material meshMaterial)
      : mesh(std::move(meshData)), material(std::move(meshMaterial)) {}

  std::shared_ptr<const MeshData> mesh;
  Material material;
  bool visible = true;
};

}  // namespace engine
