// A light ribbon left behind a moving object (the car's tail lights and tire
// tracks). The renderer records and draws the points; headless runs keep none.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

namespace engine {

// One place a trail's object passed, and the game time it was there.
struct TrailPoint {
  glm::vec3 position{0.0f};
  double time = 0.0;
};

// A ribbon left behind a moving object. `clear` drops what was drawn so far.
class TrailEffect : public Component {
 public:
  bool emitting = true;
  float lifetime = 1.0f;
  float width = 0.2f;
  glm::vec4 color{0.2f, 0.9f, 1.0f, 1.0f};
  // Closer points than this merge into the newest one, so a trail costs the
  // same at any frame rate.
  float minVertexDistance = 0.25f;

  void clear() {
    ++clearCount_;
    points_.clear();
  }
  int clearCount() const { return clearCount_; }

  // Where the object has been while emitting, oldest first; the newest point
  // follows the object until it has moved minVertexDistance on. The renderer
  // records a point each frame; headless runs leave the history empty.
  const std::vector<TrailPoint>& points() const { return points_; }
  void recordPoint(const glm::vec3& position, double time) {
    if (points_.size() >= 2) {
      const glm::vec3 step = points_[points_.size() - 2].position - position;
      if (step.x * step.x + step.y * step.y + step.z * step.z < minVertexDistance * minVertexDistance) {
        points_.back() = {position, time};
        return;
      }
    }
    // The history is pruned by age every frame, so this stops growing once
    // it holds one lifetime of points.
    points_.push_back({position, time});
  }
  // Drops the points older than `lifetime` at game time `now`.
  void dropExpiredPoints(double now) {
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > lifetime) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
  }

 private:
  int clearCount_ = 0;
  std::vector<TrailPoint> points_;
};

}  // namespace engine
