// Makes the Collider on the same object a dynamic body. The game sets its
// velocity directly; mass, gravity, damping and constraints are authored.
#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class Collider;

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  float speed() const;
  uint32_t constraints() const;
  void setConstraints(uint32_t flags);

  Collider* collider() const;

 private:
  friend class Collider;
  uint32_t constraints_ = ConstraintNone;
  glm::vec3 pendingVelocity_{0.0f};
};

}  // namespace engine
