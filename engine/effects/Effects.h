// Visual effects as the game drives them: particle bursts, light trails and
// lights. These hold the state the game sets; the renderer draws from it, and
// a headless run keeps the state alone.
#pragma once

#include "engine/core/Component.h"

#include <glm/vec4.hpp>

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

// A ribbon left behind a moving object. `clear` drops what was drawn so far.
class TrailEffect : public Component {
 public:
  bool emitting = true;
  float lifetime = 1.0f;
  float width = 0.2f;
  glm::vec4 color{0.2f, 0.9f, 1.0f, 1.0f};

  void clear() { ++clearCount_; }
  int clearCount() const { return clearCount_; }

 private:
  int clearCount_ = 0;
};

class Light : public Component {
 public:
  float intensity = 1.0f;
  glm::vec4 color{1.0f};
};

// The camera the player sees through. The game drives its field of view.
class VirtualCamera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 3000.0f;
};

}  // namespace engine
