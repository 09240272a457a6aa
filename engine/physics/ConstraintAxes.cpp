/*
 * Gives each world axis a factor from its own freeze bit alone, so combined flags work too:
 * FreezeRotation (112 = 16 + 32 + 64) yields angular (0, 0, 0) and linear (1, 1, 1).
 */
#include "engine/physics/ConstraintAxes.h"

namespace engine {
namespace {

float freeUnless(uint32_t constraints, uint32_t flag) {
  return (constraints & flag) != 0 ? 0.0f : 1.0f;
}

}  // namespace

glm::vec3 linearFreedom(uint32_t constraints) {
  return {freeUnless(constraints, FreezePositionX), freeUnless(constraints, FreezePositionY),
          freeUnless(constraints, FreezePositionZ)};
}

glm::vec3 angularFreedom(uint32_t constraints) {
  return {freeUnless(constraints, FreezeRotationX), freeUnless(constraints, FreezeRotationY),
          freeUnless(constraints, FreezeRotationZ)};
}

}  // namespace engine
