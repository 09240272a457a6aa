/*
 * Uploads a mesh the first time it is asked for and keeps it under the address of its data.
 * beginFrame opens a new byte budget; find then returns the stored mesh, uploads it, or returns
 * null when the budget is spent. An entry shares ownership of its mesh data, so the address cannot
 * pass to another mesh while the entry lives, and dropUnused frees those that nobody else holds.
 * Uploading and releasing need the GL context current.
 */
#include "engine/render/gl/GlMeshCache.h"

#include "engine/render/gl/GlProgram.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace engine::gl {
namespace {

constexpr int kFloatsPerVertex = 8;  // position 3, normal 3, uv 2

}  // namespace

// Has to run while the GL context still exists.
GlMeshCache::~GlMeshCache() {
  for (auto& [key, entry] : meshes_) release(entry.gpu);
}

// Matches the two buffers upload() fills: 1000 vertices and 3000 indices cost 32000 + 12000 =
// 44000 bytes.
std::size_t GlMeshCache::uploadBytes(const MeshData& mesh) {
  return mesh.positions.size() * kFloatsPerVertex * sizeof(float) + mesh.indices.size() * sizeof(uint32_t);
}

void GlMeshCache::beginFrame() {
  spentThisFrame_ = 0;
  uploadsThisFrame_ = 0;
  waitingThisFrame_ = 0;
}

// `mesh` must not be null. The result points into meshes_, so it must not be kept across
// dropUnused.
const GpuMesh* GlMeshCache::find(const std::shared_ptr<const MeshData>& mesh) {
  const auto found = meshes_.find(mesh.get());
  if (found != meshes_.end()) return &found->second.gpu;
  const std::size_t bytes = uploadBytes(*mesh);
  // A frame's first upload passes whatever its size, or a mesh larger than the budget would wait
  // forever. With a budget of 1000 and 600 spent, a mesh of 500 waits but a later one of 300 still
  // goes in. A budget of 0 sets no limit.
  if (bytesPerFrame_ > 0 && uploadsThisFrame_ > 0 && spentThisFrame_ + bytes > bytesPerFrame_) {
    ++waitingThisFrame_;
    return nullptr;
  }
  spentThisFrame_ += bytes;
  ++uploadsThisFrame_;
  ++uploaded_.meshes;
  uploaded_.bytes += bytes;
  Entry entry{mesh, upload(*mesh)};
  return &meshes_.emplace(mesh.get(), std::move(entry)).first->second.gpu;
}

void GlMeshCache::dropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // A count of 1 is the cache's own share.
    if (it->second.mesh.use_count() == 1) {
      release(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

GpuMesh GlMeshCache::upload(const MeshData& mesh) {
  const std::size_t count = mesh.positions.size();
  // Zero filled first, so vertices without a normal or uv read as zeros.
  staging_.assign(count * kFloatsPerVertex, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    float* v = &staging_[i * kFloatsPerVertex];
    v[0] = mesh.positions[i].x;
    v[1] = mesh.positions[i].y;
    v[2] = mesh.positions[i].z;
    if (i < mesh.normals.size()) {
      v[3] = mesh.normals[i].x;
      v[4] = mesh.normals[i].y;
      v[5] = mesh.normals[i].z;
    }
    if (i < mesh.uvs.size()) {
      v[6] = mesh.uvs[i].x;
      v[7] = mesh.uvs[i].y;
    }
  }
  GpuMesh gpu;
  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(1, &gpu.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.indexBuffer);
  // The vertex array records this binding, so it must be bound already and be unbound before
  // another index buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(kPositionInput);
  glVertexAttribPointer(kPositionInput, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kNormalInput);
  glVertexAttribPointer(kNormalInput, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kUvInput);
  glVertexAttribPointer(kUvInput, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  // Shaders that read a vertex colour see white on meshes without one.
  glVertexAttrib4f(kColorInput, 1.0f, 1.0f, 1.0f, 1.0f);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  if (count > 0) {
    // The sphere is centred on the bounding box and reaches the farthest vertex; the corners of a
    // cube of side 2 give about 1.73. A mesh without vertices keeps the default bounds.
    glm::vec3 low = mesh.positions[0], high = mesh.positions[0];
    for (const glm::vec3& p : mesh.positions) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    gpu.boundsCentre = (low + high) * 0.5f;
    for (const glm::vec3& p : mesh.positions)
      gpu.boundsRadius = std::max(gpu.boundsRadius, glm::distance(p, gpu.boundsCentre));
  }
  return gpu;
}

void GlMeshCache::release(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vertexArray);
  glDeleteBuffers(1, &gpu.vertexBuffer);
  glDeleteBuffers(1, &gpu.indexBuffer);
  // Clears the names, so a second release would pass zeros, which GL ignores.
  gpu = {};
}

}  // namespace engine::gl
