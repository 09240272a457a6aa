// Building the road polyline and answering queries on it.
#include "engine/path/BezierPath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/path/BezierCurve.h"
#include "engine/path/PathFlattener.h"
#include "engine/path/PathValidation.h"

namespace engine {
namespace {

// Vectors no longer than this count as zero and are not divided by their length.
constexpr float kTinyLength = 1e-6f;

// Right of the direction of travel in the left-handed world: up x tangent, flattened.
glm::vec3 horizontalRight(glm::vec3 tangent) {
  glm::vec3 right(tangent.z, 0.0f, -tangent.x);
  float len = glm::length(right);
  return len > kTinyLength ? right / len : glm::vec3(0.0f);
}

// A stretch of road climbing straight up has no horizontal right; it borrows its neighbours'.
std::vector<glm::vec3> rightVectors(const std::vector<glm::vec3>& tangents) {
  // The forward pass copies the last known right into vertical stretches, and the backward pass
  // fills those at the very start. With A the only known right, (0, 0, A, 0) becomes (0, 0, A, A),
  // then (A, A, A, A). A wholly vertical road gets +X, so no entry stays zero.
  std::vector<glm::vec3> normals(tangents.size());
  glm::vec3 last(0.0f);
  for (std::size_t i = 0; i < tangents.size(); ++i) {
    normals[i] = horizontalRight(tangents[i]);
    if (normals[i] == glm::vec3(0.0f)) normals[i] = last;
    last = normals[i];
  }
  glm::vec3 next(1.0f, 0.0f, 0.0f);
  for (std::size_t i = tangents.size(); i-- > 0;) {
    if (normals[i] == glm::vec3(0.0f)) normals[i] = next;
    next = normals[i];
  }
  return normals;
}

}  // namespace

std::optional<BezierPath> BezierPath::build(const std::vector<glm::vec3>& anchors,
                                            const PathSettings& settings, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<BezierPath> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string problem = validateRoad(anchors, settings);
  if (!problem.empty()) return fail(std::move(problem));

  FlattenLimits limits;
  limits.spacing = settings.vertexSpacing;
  limits.maxBendRadians = glm::radians(settings.maxBendDegrees);
  FlattenedCurve curve;
  if (!flattenCurve(smoothCurveThrough(anchors, settings.closed, settings.smoothness), settings.closed,
                    limits, curve)) {
    return fail("road needs more than " + std::to_string(limits.maxVertices) + " vertices at vertexSpacing " +
                std::to_string(settings.vertexSpacing) +
                "; raise vertexSpacing or move the control points closer");
  }

  BezierPath path;
  path.anchors_ = anchors;
  path.closed_ = settings.closed;
  path.positions_ = std::move(curve.positions);
  path.tangents_ = std::move(curve.tangents);
  path.normals_ = rightVectors(path.tangents_);
  path.distances_.resize(path.positions_.size());
  float total = 0.0f;
  // Each entry is the road length before its vertex. segmentLength() reads positions_ and closed_,
  // so both must be set by now. A square of side 10 gives 0, 10, 20, 30; its length is 30 when
  // open and 40 when closed, where the joining side counts.
  for (std::size_t i = 0; i < path.positions_.size(); ++i) {
    path.distances_[i] = total;
    total += path.segmentLength(i);
  }
  path.length_ = path.distances_.back() + (path.closed_ ? path.segmentLength(path.vertexCount() - 1) : 0.0f);
  return path;
}

float BezierPath::segmentLength(std::size_t i) const {
  std::size_t next = i + 1;
  if (next == positions_.size()) {
    if (!closed_) return 0.0f;
    next = 0;
  }
  return glm::distance(positions_[i], positions_[next]);
}

PathPoint BezierPath::closest(glm::vec3 p) const {
  // The tree is built at the first query and kept for later ones.
  if (!tree_) tree_.emplace(positions_, closed_);
  SegmentTree::Hit hit = tree_->closest(p);
  // A hit a quarter of the way along a 10 long segment that starts at 20 lies at 22.5. Rounding
  // could carry the sum past the end, hence the cap at length_.
  float along = distances_[hit.segment] + hit.t * segmentLength(hit.segment);
  return {hit.point, std::min(along, length_)};
}

float BezierPath::resolveDistance(float d, EndMode mode) const {
  if (!std::isfinite(d)) return 0.0f;
  if (mode == EndMode::Stop) return std::clamp(d, 0.0f, length_);
  // fmod keeps the sign of d, so on a road of length 40, 95 becomes 15, while -5 stays -5 and
  // needs the length added to give 35.
  float wrapped = std::fmod(d, length_);
  if (wrapped < 0.0f) wrapped += length_;
  // fmod of a tiny negative plus the length can round up to the length itself.
  return wrapped >= length_ ? 0.0f : wrapped;
}

BezierPath::Span BezierPath::spanAt(float d, EndMode mode) const {
  const float s = resolveDistance(d, mode);
  const std::size_t n = positions_.size();
  // Finds the first vertex beyond s and steps back one. The first distance is 0 and s is not
  // negative, so the step back cannot leave the array. With distances 0, 10, 20, 30 and s = 12,
  // from is 1 and f is 0.2.
  auto it = std::upper_bound(distances_.begin(), distances_.end(), s);
  std::size_t from = std::size_t(it - distances_.begin()) - 1;
  // At the very end of an open road the last vertex starts no segment, so the end of the one
  // before it is returned.
  if (from + 1 == n && !closed_) return {n - 2, n - 1, 1.0f};
  std::size_t to = (from + 1) % n;
  float span = segmentLength(from);
  float f = span > 0.0f ? std::clamp((s - distances_[from]) / span, 0.0f, 1.0f) : 0.0f;
  return {from, to, f};
}

glm::vec3 BezierPath::pointAtDistance(float d, EndMode mode) const {
  Span span = spanAt(d, mode);
  // Interpolates along the straight segment between two vertices, so the point lies on the
  // polyline that closest() searches, not on the Bezier curve.
  return positions_[span.from] + span.f * (positions_[span.to] - positions_[span.from]);
}

glm::vec3 BezierPath::directionAtDistance(float d, EndMode mode) const {
  Span span = spanAt(d, mode);
  // A blend of two unit tangents is shorter than 1 where they differ, so it is normalised again
  // below.
  glm::vec3 blended = tangents_[span.from] + span.f * (tangents_[span.to] - tangents_[span.from]);
  float len = glm::length(blended);
  if (len > kTinyLength) return blended / len;
  // Opposite tangents only meet at a hairpin corner; the segment itself still has a direction.
  glm::vec3 chord = positions_[span.to] - positions_[span.from];
  len = glm::length(chord);
  return len > kTinyLength ? chord / len : tangents_[span.from];
}

glm::vec3 BezierPath::normalAtDistance(float d, EndMode mode) const {
  glm::vec3 right = horizontalRight(directionAtDistance(d, mode));
  if (right != glm::vec3(0.0f)) return right;
  Span span = spanAt(d, mode);
  // Where the road climbs straight up, the stored right of the nearer vertex is used;
  // rightVectors() made sure that it is not zero.
  return span.f < 0.5f ? normals_[span.from] : normals_[span.to];
}

}  // namespace engine
