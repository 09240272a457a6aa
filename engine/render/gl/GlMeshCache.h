// Meshes on the GPU: one vertex array per MeshData, uploaded the first time
// it is drawn and kept while anything else still holds the mesh. Meshes are
// taken as unchanging once drawn. Depends on GlApi and MeshData.
#pragma once

#include "engine/path/MeshData.h"
#include "engine/render/gl/GlApi.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::gl {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  // A sphere around the vertices, in the mesh's own space.
  glm::vec3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const GpuMesh& get(const std::shared_ptr<const MeshData>& mesh);
  // Frees the meshes only the cache still holds.
  void dropUnused();

 private:
  struct Entry {
    std::shared_ptr<const MeshData> mesh;  // keeps the key's address from being reused
    GpuMesh gpu;
  };
  GpuMesh upload(const MeshData& mesh);
  static void release(GpuMesh& gpu);

  std::unordered_map<const MeshData*, Entry> meshes_;
  std::vector<float> staging_;
};

}  // namespace engine::gl
