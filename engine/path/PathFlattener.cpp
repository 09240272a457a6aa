// Arc-length resampling of Bezier segments with a bend-dependent step.
#include "engine/path/PathFlattener.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Resolution of the arc-length table relative to the vertex spacing; fine enough that the
// spacing error is far below what a driver could see.
constexpr float kTableStepPerSpacing = 0.05f;
constexpr int kMinTableSamples = 16;
constexpr int kMaxTableSamples = 1 << 16;
// A cusp (handle on its anchor with a reversal) turns by 180 degrees however small the step;
// this floor keeps such a corner from producing endless vertices.
constexpr float kMinStepPerSpacing = 1.0f / 64.0f;
constexpr int kStepRefinements = 12;

// Maps distance along one Bezier segment to its curve parameter.
class ArcLengthTable {
 public:
  ArcLengthTable(const CubicBezier& curve, float spacing) {
    float hull = glm::distance(curve.p0, curve.p1) + glm::distance(curve.p1, curve.p2) +
                 glm::distance(curve.p2, curve.p3);
    float wanted = std::ceil(hull / (spacing * kTableStepPerSpacing));
    int samples = static_cast<int>(std::clamp(wanted, float(kMinTableSamples), float(kMaxTableSamples)));
    lengths_.resize(samples + 1);
    lengths_[0] = 0.0f;
    glm::vec3 prev = curve.p0;
    for (int k = 1; k <= samples; ++k) {
      glm::vec3 p = curve.at(float(k) / float(samples));
      lengths_[k] = lengths_[k - 1] + glm::distance(prev, p);
      prev = p;
    }
  }

  float length() const { return lengths_.back(); }

  float parameterAt(float s) const {
    if (s <= 0.0f) return 0.0f;
    if (s >= length()) return 1.0f;
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), s);
    std::size_t k = std::size_t(it - lengths_.begin()) - 1;
    float span = lengths_[k + 1] - lengths_[k];
    float f = span > 0.0f ? (s - lengths_[k]) / span : 0.0f;
    return (float(k) + f) / float(lengths_.size() - 1);
  }

 private:
  std::vector<float> lengths_;
};

float angleBetween(glm::vec3 a, glm::vec3 b) {
  return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
}

// Longest step from `s` (at most the spacing) over which the tangent turns no more than allowed.
float stepAt(const CubicBezier& curve, const ArcLengthTable& table, float s, const FlattenLimits& limits) {
  const float minStep = limits.spacing * kMinStepPerSpacing;
  glm::vec3 from = curve.direction(table.parameterAt(s));
  float step = limits.spacing;
  for (int i = 0; i < kStepRefinements && step > minStep; ++i) {
    float bend = angleBetween(from, curve.direction(table.parameterAt(s + step)));
    if (bend <= limits.maxBendRadians) break;
    step = std::max(minStep, step * std::max(0.2f, 0.9f * limits.maxBendRadians / bend));
  }
  return step;
}

}  // namespace

bool flattenCurve(const std::vector<CubicBezier>& segments, bool closed, const FlattenLimits& limits,
                  FlattenedCurve& out) {
  out.positions.clear();
  out.tangents.clear();
  if (segments.empty()) return true;
  // Chords are never longer than the curve, so this refuses a hopeless road before any work.
  double chords = 0.0;
  for (const CubicBezier& curve : segments) chords += glm::distance(curve.p0, curve.p3);
  if (chords / limits.spacing > double(limits.maxVertices)) return false;
  auto emit = [&](const CubicBezier& curve, float t) {
    out.positions.push_back(curve.at(t));
    out.tangents.push_back(curve.direction(t));
    return out.positions.size() <= limits.maxVertices;
  };
  // Exact anchor positions, not curve.at(0/1), so neighbouring segments share the vertex exactly.
  out.positions.push_back(segments.front().p0);
  out.tangents.push_back(segments.front().direction(0.0f));
  for (std::size_t seg = 0; seg < segments.size(); ++seg) {
    const CubicBezier& curve = segments[seg];
    ArcLengthTable table(curve, limits.spacing);
    const float total = table.length();
    float s = 0.0f;
    for (;;) {
      float remaining = total - s;
      float step = stepAt(curve, table, s, limits);
      if (remaining <= step) break;
      // Split the last stretch in two rather than leave a sliver of a step at the anchor.
      if (remaining < 2.0f * step) step = 0.5f * remaining;
      s += step;
      if (!emit(curve, table.parameterAt(s))) return false;
    }
    bool lastOfLoop = closed && seg + 1 == segments.size();
    if (!lastOfLoop) {
      out.positions.push_back(curve.p3);
      out.tangents.push_back(curve.direction(1.0f));
      if (out.positions.size() > limits.maxVertices) return false;
    }
  }
  return true;
}

}  // namespace engine
