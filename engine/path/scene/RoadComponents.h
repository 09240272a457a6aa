// The road as scene components: the centre-line path of a level and the
// road mesh generated from it (its road width is the half-width of the
// driveable surface). The mesh also serves as the car's ground collider.
#pragma once

#include "engine/path/BezierPath.h"
#include "engine/path/MeshData.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class PathComponent : public Component {
 public:
  explicit PathComponent(std::shared_ptr<const BezierPath> path) : path_(std::move(path)) {}
  const BezierPath& path() const { return *path_; }

 private:
  std::shared_ptr<const BezierPath> path_;
};

class RoadMeshComponent : public Component {
 public:
  RoadMeshComponent(float roadWidth, std::shared_ptr<const MeshData> mesh)
      : roadWidth_(roadWidth), mesh_(std::move(mesh)) {}
  float roadWidth() const { return roadWidth_; }
  const MeshData& mesh() const { return *mesh_; }

 private:
  float roadWidth_;
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace engine
