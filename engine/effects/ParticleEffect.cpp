/*
 * Computes particles from formulas instead of simulating them: play and stop only record times and
 * a count, and particleAt rebuilds any particle from its index, birth time and the settings.
 * Changing a setting therefore also changes particles already in flight.
 */
#include "engine/effects/ParticleEffect.h"

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace engine {
namespace {

// A point on the unit sphere, uniform over its surface.
glm::vec3 sphereDirection(Random& random) {
  // Bands of equal height on a sphere have equal area, so a uniform z gives a uniform direction;
  // the max below guards the root against rounding under zero.
  const float z = random.range(-1.0f, 1.0f);
  const float angle = random.range(0.0f, 6.2831853f);
  const float across = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {across * std::cos(angle), across * std::sin(angle), z};
}

float between(Random& random, const glm::vec2& range) {
  return random.range(range.x, range.y);
}

}  // namespace

void ParticleEffect::play() {
  playing_ = true;
  ++playCount_;
  playTime_ = scene().time().time;
}

void ParticleEffect::stop() {
  // Only the first stop counts; a repeated one must not move the end of the stream later.
  if (playing_) stopTime_ = scene().time().time;
  playing_ = false;
}

// Played at 5.0 with rate 10 and stopped at 5.35, the stream's last birth stays at 5.3 however
// late `now` is.
double ParticleEffect::streamEnd(double now) const {
  return playing_ ? now : std::min(now, stopTime_);
}

bool ParticleEffect::hasLive(double now) const {
  if (playCount_ == 0) return false;
  // A running stream counts as live even in a gap between two births.
  if (playing_ && settings.rate > 0.0f) return true;
  return liveCount(now) > 0;
}

// The order of the random draws is part of the result: adding or moving one changes how every
// seeded effect looks.
bool ParticleEffect::particleAt(uint32_t index, double born, double now, Particle& out) const {
  const double sinceBirth = now - born;
  if (sinceBirth < 0.0) return false;
  // Each particle draws its own numbers from the effect's seed, the play
  // and its index, so it needs no stored state and each play differs.
  const uint64_t key = (static_cast<uint64_t>(settings.seed) << 32) ^
                       (static_cast<uint64_t>(static_cast<uint32_t>(playCount_)) << 20) ^ index;
  Random random(key * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL);
  // The floor of a millisecond keeps t / life defined when the lifetime is set to zero.
  const float life = std::max(between(random, settings.lifetime), 1e-3f);
  const float t = static_cast<float>(sinceBirth);
  if (t >= life) return false;

  glm::vec3 direction;
  glm::vec3 from;
  if (settings.shape == EmitShape::Ring) {
    // 180 degrees gives a half of pi/2 and angles from 0 to pi, the upper half of the circle.
    const float half = glm::radians(settings.arcDegrees) * 0.5f;
    const float angle = 1.5707963f + random.range(-half, half);
    direction = {std::cos(angle), std::sin(angle), 0.0f};
    from = direction * settings.radius;
    // A little scatter off the ring's plane, so the ring has depth.
    direction = glm::normalize(direction + sphereDirection(random) * 0.3f);
  } else {
    direction = sphereDirection(random);
    from = direction * settings.radius;
  }
  const glm::vec3 v0 = direction * between(random, settings.speed) + settings.velocityBias;
  const float size = between(random, settings.size);

  const float k = settings.drag;
  // Distance is the integral of the decaying speed: with drag 2, one second covers about 0.43 of
  // v0 rather than all of it. Zero drag takes the plain branch to avoid dividing by zero.
  const float travel = k > 0.0f ? (1.0f - std::exp(-k * t)) / k : t;
  const float slowed = k > 0.0f ? std::exp(-k * t) : 1.0f;
  const float age = t / life;
  // Drag slows only the birth velocity; the gravity term is left undamped, here and in the
  // velocity below.
  out.position = from + v0 * travel + 0.5f * settings.gravity * t * t;
  out.velocity = v0 * slowed + settings.gravity * t;
  out.size = size * glm::mix(1.0f, settings.endSize, age);
  out.color = glm::mix(settings.startColor, settings.endColor, age);
  out.age = age;
  return true;
}

}  // namespace engine
