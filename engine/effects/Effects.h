// Visual effects as the game drives them: particle bursts, light trails and
// lights. These hold the state the game sets; the renderer draws from it, and
// a headless run keeps the state alone.
#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

namespace engine {

class ParticleEffect : public Component {
 public:
  void play() { playing_ = true; ++playCount_; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  bool playOnAwake = false;

 protected:
  void awake() override { if (playOnAwake) play(); }

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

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
      if (step.x * step.x + step.y * step.y + step.z * step.z <
          minVertexDistance * minVertexDistance) {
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

enum class LightKind { Directional, Point };

// A directional light shines along its object's forward axis; a point light
// reaches `range` units from its object.
class Light : public Component {
 public:
  float intensity = 1.0f;
  glm::vec4 color{1.0f};
  LightKind kind = LightKind::Directional;
  float range = 10.0f;
};

// The camera the player sees through. The game drives its field of view.
class VirtualCamera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 3000.0f;
};

}  // namespace engine
