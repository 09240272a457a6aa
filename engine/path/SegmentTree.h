// Bounding-volume hierarchy over the segments of a polyline, answering "which point of the
// polyline is nearest to p" exactly (the same answer as testing every segment, ties going to
// the lowest segment index) in roughly logarithmic time. The car asks this every physics step.
// Depends only on glm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class SegmentTree {
 public:
  struct Hit {
    glm::vec3 point{0.0f};
    std::size_t segment = 0;  // segment i runs from vertex i to vertex i + 1 (wrapping if closed)
    float t = 0.0f;           // 0 at the segment's first vertex, 1 at its second
    float distanceSquared = 0.0f;
  };

  SegmentTree() = default;
  // Needs at least two points; a closed polyline also gets the segment from the last to the first.
  SegmentTree(const std::vector<glm::vec3>& points, bool closed);

  Hit closest(glm::vec3 p) const;

 private:
  struct Segment {
    glm::vec3 a;
    float invLengthSquared;  // 0 for a degenerate segment, which then answers its first point
    glm::vec3 ab;
    uint32_t index;
  };
  struct Node {
    glm::vec3 lo;
    uint32_t first;  // leaf: first entry in segments_; inner: index of the right child
    glm::vec3 hi;
    uint32_t count;  // leaf: number of segments; inner: 0 (the left child follows the node)
  };

  uint32_t buildNode(std::vector<uint32_t>& order, std::vector<glm::vec3>& centres, uint32_t begin,
                     uint32_t end, const std::vector<Segment>& source);

  std::vector<Node> nodes_;
  std::vector<Segment> segments_;  // in leaf order, so a leaf reads one contiguous run
};

}  // namespace engine
