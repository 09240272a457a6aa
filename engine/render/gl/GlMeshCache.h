// Meshes on the GPU: one vertex array per MeshData, uploaded the first time
// it is drawn and kept while anything else still holds the mesh. Meshes are
// taken as unchanging once drawn. Uploads can be held to a number of bytes
// per frame (setBytesPerFrame), so that a frame meeting a whole scene's
// meshes at once does not stall: the meshes past the budget wait for a
// later frame (find gives null and the draw is left out). The first upload
// of a frame always goes ahead, so every mesh gets there however big.
// Depends on GlApi and MeshData.
#pragma once

#include "engine/path/MeshData.h"
#include "engine/render/gl/GlApi.h"

#include <glm/vec3.hpp>

#include <cstddef>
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

  // The mesh on the GPU, uploaded now if the frame's budget allows; null
  // while it waits for a later frame.
  const GpuMesh* find(const std::shared_ptr<const MeshData>& mesh);
  // Starts a frame's budget.
  void beginFrame();
  // 0 (the default): no limit.
  void setBytesPerFrame(std::size_t bytes) { bytesPerFrame_ = bytes; }
  // Meshes that waited in this frame (counted once per draw left out).
  int waitingThisFrame() const { return waitingThisFrame_; }
  // Meshes and bytes uploaded since the cache was made.
  struct Tally {
    int meshes = 0;
    std::size_t bytes = 0;
  };
  Tally uploaded() const { return uploaded_; }
  // What uploading `mesh` sends to the GPU: its vertices and indices.
  static std::size_t uploadBytes(const MeshData& mesh);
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
  std::size_t bytesPerFrame_ = 0;
  std::size_t spentThisFrame_ = 0;
  int uploadsThisFrame_ = 0;
  int waitingThisFrame_ = 0;
  Tally uploaded_;
};

}  // namespace engine::gl
