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
// `startsPiece`: the trail had stopped emitting before it; no ribbon joins
// it to the point before.
struct TrailPoint {
  glm::vec3 position{0.0f};
  double time = 0.0;
  bool startsPiece = false;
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
  // True: the ribbon turns to face the camera (a light trail). False: it
  // lies flat, level across the way it runs (a tire track on the road).
  bool faceCamera = true;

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
    if (stopped_ && !points_.empty()) {
      stopped_ = false;
      points_.push_back({position, time, true});
      return;
    }
    stopped_ = false;
    if (points_.size() >= 2 && !points_.back().startsPiece) {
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
  // A frame in which the object emitted nothing: what it draws next is a
  // new piece, not joined to what it drew before (the renderer calls this).
  void recordGap() { stopped_ = true; }
  // Drops the points older than `lifetime` at game time `now`.
  void dropExpiredPoints(double now) {
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > lifetime) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
  }

 private:
  int clearCount_ = 0;
  bool stopped_ = false;
  std::vector<TrailPoint> points_;
};

}  // namespace engine
