// Particles the game plays and stops: a burst at play, a steady stream while
// playing, or both. A particle's whole life follows from the effect's
// settings, the game time it was born and a seed, so the effect keeps no
// list of particles: the renderer asks where each live one is at the
// frame's time, a headless run keeps the play state alone, and the same
// play looks the same on every run. Stopping ends the stream; particles
// already out live their lives. Positions are in the object's own space
// (the renderer draws them through its transform).
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

enum class EmitShape {
  Sphere,  // from the centre (or a shell of `radius`) in every direction
  Ring,    // from a circle of `radius` in the local xy plane, outwards
};

struct ParticleSettings {
  int burst = 0;                   // particles born at play
  float rate = 0.0f;               // particles a second while playing
  int maxStream = 256;             // at most this many of the stream alive at once
  glm::vec2 lifetime{0.5f, 1.0f};  // seconds, each particle between the two
  glm::vec2 speed{1.0f, 3.0f};     // units a second at birth
  glm::vec2 size{0.1f, 0.2f};      // width of the quad at birth
  float endSize = 0.0f;            // fraction of the birth size at the end of a life
  EmitShape shape = EmitShape::Sphere;
  float radius = 0.0f;
  // Ring: the part of the circle particles leave from, centred on +y (an
  // arch over the ground when less than 360).
  float arcDegrees = 360.0f;
  glm::vec3 velocityBias{0.0f};  // added to every particle's velocity
  glm::vec3 gravity{0.0f};       // units a second squared
  float drag = 0.0f;             // share of the speed lost a second (exponential)
  // The quad grows along the particle's motion by this many seconds of its
  // speed: a spark rather than a dot (0: a square).
  float stretch = 0.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  uint32_t seed = 1;
};

// One live particle at a given time, in the effect's own space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float size = 0.0f;
  glm::vec4 color{1.0f};
  float age = 0.0f;  // 0 at birth .. 1 at the end of its life
};

class ParticleEffect : public Component {
 public:
  ParticleSettings settings;
  bool playOnAwake = false;

  // Starts the effect at the scene's game time; a play while playing starts
  // it over (the particles of the last play are dropped).
  void play();
  // Ends the stream at the scene's game time.
  void stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  double playTime() const { return playTime_; }

  // The live particles at game time `now`, each handed to `visit`, oldest
  // burst first; returns how many.
  template <class Visit>
  int forEachLive(double now, Visit&& visit) const;
  int liveCount(double now) const {
    return forEachLive(now, [](const Particle&) {});
  }
  // Whether anything is left to draw at `now` (a live particle, or a stream
  // still running).
  bool hasLive(double now) const;

 protected:
  void awake() override {
    if (playOnAwake) play();
  }

 private:
  // Particle `index` of this play (the burst first, then the stream), born
  // at `born`; false when it is not alive at `now`.
  bool particleAt(uint32_t index, double born, double now, Particle& out) const;
  double streamEnd(double now) const;

  bool playing_ = false;
  int playCount_ = 0;
  double playTime_ = 0.0;
  double stopTime_ = 0.0;
};

template <class Visit>
int ParticleEffect::forEachLive(double now, Visit&& visit) const {
  if (playCount_ == 0) return 0;
  int live = 0;
  Particle p;
  const int burst = settings.burst > 0 ? settings.burst : 0;
  for (int i = 0; i < burst; ++i) {
    if (particleAt(static_cast<uint32_t>(i), playTime_, now, p)) {
      visit(static_cast<const Particle&>(p));
      ++live;
    }
  }
  if (settings.rate <= 0.0f) return live;
  // The stream's particles are born one every 1/rate seconds from the play
  // on; only those born within the longest life before `now` can be alive.
  const double step = 1.0 / static_cast<double>(settings.rate);
  const double end = streamEnd(now);
  if (end < playTime_) return live;
  const double longest = static_cast<double>(settings.lifetime.y > settings.lifetime.x ? settings.lifetime.y
                                                                                       : settings.lifetime.x);
  const double firstBorn = now - longest;
  long first = firstBorn > playTime_ ? static_cast<long>((firstBorn - playTime_) / step) : 0;
  const long last = static_cast<long>((end - playTime_) / step);
  if (last - first >= settings.maxStream) first = last - settings.maxStream + 1;
  for (long k = first; k <= last; ++k) {
    const double born = playTime_ + static_cast<double>(k) * step;
    if (particleAt(static_cast<uint32_t>(burst) + static_cast<uint32_t>(k), born, now, p)) {
      visit(static_cast<const Particle&>(p));
      ++live;
    }
  }
  return live;
}

}  // namespace engine
