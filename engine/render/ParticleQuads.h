// Turns the live particles of an effect into quads that face the camera:
// a square for a particle at rest, a streak along its motion for one with
// a stretch. Written into the same vertex layout as the trails' ribbons, so
// the renderer draws every particle of a frame from one buffer. Depends on
// glm, ParticleEffect and TrailRibbon's vertex.
#pragma once

#include "engine/render/TrailRibbon.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class ParticleEffect;

// The view the quads are turned to: the camera's position and its right
// and up axes in the world.
struct ParticleView {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

// Appends the quads of `effect`'s live particles at game time `now`, placed
// through `world` (the effect's object); uv runs -1 .. 1 across each quad.
// Returns how many particles it added.
int appendParticleQuads(const ParticleEffect& effect, const glm::mat4& world, const ParticleView& view,
                        double now, std::vector<RibbonVertex>& vertices, std::vector<uint32_t>& indices);

}  // namespace engine
