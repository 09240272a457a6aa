// Maps RigidbodyConstraints flags to per-axis freedom (1 free, 0 frozen) in world space, the form
// the solver and velocity clamping want. Depends on PhysicsBody.h and glm.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsBody.h"

namespace engine {

glm::vec3 linearFreedom(uint32_t constraints);
glm::vec3 angularFreedom(uint32_t constraints);

}  // namespace engine
