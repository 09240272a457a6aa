/*
 * Expands each live particle into four vertices and two triangles, appended to buffers that may
 * already hold other geometry. Two half-axes, across and along, shape the quad: the camera's right
 * and up by default, or axes taken from the motion when the effect stretches.
 */
#include "engine/render/ParticleQuads.h"

#include "engine/effects/ParticleEffect.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

int appendParticleQuads(const ParticleEffect& effect, const glm::mat4& world, const ParticleView& view,
                        double now, std::vector<RibbonVertex>& vertices, std::vector<uint32_t>& indices) {
  // Dropping the translation lets velocities turn and scale with the object without being shifted
  // by its position.
  const glm::mat3 turn(world);
  const float stretch = effect.settings.stretch;
  return effect.forEachLive(now, [&](const Particle& p) {
    const glm::vec3 centre = glm::vec3(world * glm::vec4(p.position, 1.0f));
    const float half = 0.5f * p.size;
    glm::vec3 across = view.right * half;
    glm::vec3 along = view.up * half;
    if (stretch > 0.0f) {
      // A streak: long along the motion as seen from the camera, as wide as
      // the particle across it.
      const glm::vec3 motion = turn * p.velocity;
      const glm::vec3 toCamera = view.position - centre;
      // Perpendicular to both motion and line of sight, so the streak shows its width to the
      // camera.
      const glm::vec3 side = glm::cross(motion, toCamera);
      const float sideLength = glm::length(side);
      const float speed = glm::length(motion);
      // A particle at rest, or moving straight along the line of sight, has no usable side and
      // keeps the square.
      if (sideLength > 1e-5f && speed > 1e-5f) {
        across = side / sideLength * half;
        // Size 0.2, speed 10 and stretch 0.05 give a half-length of 0.1 + 0.25 = 0.35.
        along = motion / speed * (half + 0.5f * speed * stretch);
      }
    }
    // Read before the pushes, so the indices point at this quad's own corners.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({centre - across - along, p.color, {-1.0f, -1.0f}});
    vertices.push_back({centre + across - along, p.color, {1.0f, -1.0f}});
    vertices.push_back({centre + across + along, p.color, {1.0f, 1.0f}});
    vertices.push_back({centre - across + along, p.color, {-1.0f, 1.0f}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  });
}

}  // namespace engine
