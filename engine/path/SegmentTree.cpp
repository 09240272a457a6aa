// Median-split BVH build and nearest-first branch-and-bound query.
#include "engine/path/SegmentTree.h"

#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Builds a tree of bounding boxes over a polyline's segments and searches it for the point nearest
// to a query. The constructor prepares the segments, then buildNode splits them recursively and
// stores nodes depth first, so a left child directly follows its parent and just the right child's
// index is kept. The search walks that array with a small stack, skipping boxes farther away than
// the best hit so far.
constexpr uint32_t kLeafSize = 4;
// A median split halves the range, so depth stays near log2(segments / leaf); 64 covers any
// polyline that fits in memory.
constexpr int kMaxStack = 64;

// Zero inside the box, otherwise the squared gap to its nearest face, edge or corner. No segment
// in the box can be nearer, which is what makes skipping it exact. With x from 0 to 2 and p.x = 5,
// the x gap is 3.
float boxDistanceSquared(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
  glm::vec3 d = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
  return glm::dot(d, d);
}

}  // namespace

SegmentTree::SegmentTree(const std::vector<glm::vec3>& points, bool closed) {
  const std::size_t n = points.size();
  if (n < 2) return;
  const std::size_t count = closed ? n : n - 1;
  std::vector<Segment> source(count);
  std::vector<glm::vec3> centres(count);
  std::vector<uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    glm::vec3 a = points[i];
    // The modulo matters just for a closed path, whose last segment wraps to point 0.
    glm::vec3 ab = points[(i + 1) % n] - a;
    float lengthSquared = glm::dot(ab, ab);
    source[i] = {a, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f, ab, uint32_t(i)};
    centres[i] = a + 0.5f * ab;
    order[i] = uint32_t(i);
  }
  nodes_.reserve(2 * (count / kLeafSize + 1));
  segments_.reserve(count);
  buildNode(order, centres, 0, uint32_t(count), source);
}

uint32_t SegmentTree::buildNode(std::vector<uint32_t>& order, std::vector<glm::vec3>& centres, uint32_t begin,
                                uint32_t end, const std::vector<Segment>& source) {
  // Kept as an index, not a reference, because the recursive calls append to nodes_ and may move
  // its storage. The slot is claimed first so that the left child lands at self + 1.
  const uint32_t self = uint32_t(nodes_.size());
  nodes_.push_back({});
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(-std::numeric_limits<float>::max());
  glm::vec3 centreLo = lo, centreHi = hi;
  for (uint32_t k = begin; k < end; ++k) {
    const Segment& s = source[order[k]];
    lo = glm::min(lo, glm::min(s.a, s.a + s.ab));
    hi = glm::max(hi, glm::max(s.a, s.a + s.ab));
    centreLo = glm::min(centreLo, centres[order[k]]);
    centreHi = glm::max(centreHi, centres[order[k]]);
  }
  if (end - begin <= kLeafSize) {
    nodes_[self] = {lo, uint32_t(segments_.size()), hi, end - begin};
    for (uint32_t k = begin; k < end; ++k) segments_.push_back(source[order[k]]);
    return self;
  }
  // Splits on the axis where the segment centres spread widest. Halving by count, not by position,
  // leaves both sides non-empty even when all centres coincide, so the recursion ends.
  glm::vec3 extent = centreHi - centreLo;
  int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  uint32_t mid = begin + (end - begin) / 2;
  std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                   [&](uint32_t a, uint32_t b) { return centres[a][axis] < centres[b][axis]; });
  buildNode(order, centres, begin, mid, source);
  uint32_t right = buildNode(order, centres, mid, end, source);
  nodes_[self] = {lo, right, hi, 0};
  return self;
}

SegmentTree::Hit SegmentTree::closest(glm::vec3 p) const {
  Hit best;
  // An empty tree answers a default Hit, with distance 0 at the origin.
  if (nodes_.empty()) return best;
  best.distanceSquared = std::numeric_limits<float>::infinity();
  uint32_t bestIndex = std::numeric_limits<uint32_t>::max();

  struct Pending {
    uint32_t node;
    float distanceSquared;
  };
  Pending stack[kMaxStack];
  int top = 0;
  stack[top++] = {0, boxDistanceSquared(p, nodes_[0].lo, nodes_[0].hi)};
  while (top > 0) {
    const Pending pending = stack[--top];
    // Strictly greater: a box exactly as far as the best may still hold a lower-index tie.
    if (pending.distanceSquared > best.distanceSquared) continue;
    const Node& node = nodes_[pending.node];
    if (node.count > 0) {
      for (uint32_t k = node.first; k < node.first + node.count; ++k) {
        const Segment& s = segments_[k];
        // Projects p onto the segment and clamps to its ends. For a = (0,0,0), ab = (4,0,0) and p
        // = (1,2,0), t = 4 / 16 = 0.25, q = (1,0,0) and d2 = 4.
        float t = glm::clamp(glm::dot(p - s.a, s.ab) * s.invLengthSquared, 0.0f, 1.0f);
        glm::vec3 q = s.a + t * s.ab;
        glm::vec3 d = p - q;
        float d2 = glm::dot(d, d);
        // Leaves are not visited in index order, so equal distances must be settled by index
        // explicitly.
        if (d2 < best.distanceSquared || (d2 == best.distanceSquared && s.index < bestIndex)) {
          best = {q, s.index, t, d2};
          bestIndex = s.index;
        }
      }
      continue;
    }
    uint32_t near = pending.node + 1;
    uint32_t far = node.first;
    float nearD2 = boxDistanceSquared(p, nodes_[near].lo, nodes_[near].hi);
    float farD2 = boxDistanceSquared(p, nodes_[far].lo, nodes_[far].hi);
    if (farD2 < nearD2) {
      std::swap(near, far);
      std::swap(nearD2, farD2);
    }
    // The nearer child goes on top so it is searched first and tightens the bound for the other.
    if (farD2 <= best.distanceSquared) stack[top++] = {far, farD2};
    if (nearD2 <= best.distanceSquared) stack[top++] = {near, nearD2};
  }
  return best;
}

}  // namespace engine
