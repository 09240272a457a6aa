// The road's centre line: a smooth curve of cubic Bezier segments through the level designer's
// anchor points, flattened once into a polyline of vertices about `vertexSpacing` apart (closer
// in tight bends). Every query (length, closest point, point/direction/normal at a distance)
// works on that polyline, so the mesh, the car and the portal all agree on one shape.
// Depends on BezierCurve, PathFlattener, SegmentTree and glm.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/path/SegmentTree.h"

namespace engine {

// What a distance outside [0, length] means: Loop wraps it modulo the length (negative
// distances and many laps too), Stop clamps it to the nearest end.
enum class EndMode { Loop, Stop };

struct PathSettings {
  bool closed = false;  // the last anchor joins back to the first; needs at least 3 anchors
  // Handle length as a fraction of the distance to the neighbouring anchor, in [0, 1]. 1/3 follows
  // evenly spaced anchors closely, 0 gives straight lines with corners, larger values swing wider.
  float smoothness = 1.0f / 3.0f;
  float vertexSpacing = 1.0f;   // world units between polyline vertices on straight road
  float maxBendDegrees = 4.0f;  // most the road may turn from one vertex to the next, 0.5 to 90
};

struct PathPoint {
  glm::vec3 point{0.0f};
  float distance = 0.0f;  // along the path, in [0, length]
};

class BezierPath {
 public:
  // Returns nothing, and a one-line reason in *error if given, for fewer than 2 anchors (3 when
  // closed), non-finite or consecutive coincident anchors, or out-of-range settings.
  static std::optional<BezierPath> build(const std::vector<glm::vec3>& anchors,
                                         const PathSettings& settings = {}, std::string* error = nullptr);

  float length() const { return length_; }
  bool closed() const { return closed_; }

  // Nearest point on the polyline (its segments, not only its vertices), in full 3D.
  PathPoint closest(glm::vec3 p) const;
  glm::vec3 closestPoint(glm::vec3 p) const { return closest(p).point; }
  float closestDistance(glm::vec3 p) const { return closest(p).distance; }

  // Interpolated between the polyline vertices around distance d. A non-finite d reads as 0.
  glm::vec3 pointAtDistance(float d, EndMode mode = EndMode::Stop) const;
  glm::vec3 directionAtDistance(float d, EndMode mode = EndMode::Stop) const;  // unit tangent
  // Unit horizontal vector to the right of the direction of travel (up x tangent).
  glm::vec3 normalAtDistance(float d, EndMode mode = EndMode::Stop) const;

  // The polyline: for a closed path the first vertex is not repeated, and the last segment runs
  // from the last vertex back to the first.
  std::size_t vertexCount() const { return positions_.size(); }
  std::size_t segmentCount() const { return closed_ ? positions_.size() : positions_.size() - 1; }
  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<glm::vec3>& tangents() const { return tangents_; }  // unit
  const std::vector<glm::vec3>& normals() const { return normals_; }    // unit, horizontal right
  const std::vector<float>& distances() const { return distances_; }    // from vertex 0
  const std::vector<glm::vec3>& anchors() const { return anchors_; }

 private:
  struct Span {
    std::size_t from, to;  // vertex indices
    float f;               // 0 at `from`, 1 at `to`
  };

  BezierPath() = default;
  float resolveDistance(float d, EndMode mode) const;
  Span spanAt(float d, EndMode mode) const;
  float segmentLength(std::size_t i) const;

  std::vector<glm::vec3> anchors_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> tangents_;
  std::vector<glm::vec3> normals_;
  std::vector<float> distances_;
  float length_ = 0.0f;
  bool closed_ = false;
  // Built at the first closest-point query: a game loads every level's
  // road but asks where the car is on one of them at a time.
  mutable std::optional<SegmentTree> tree_;
};

}  // namespace engine
