/*
 * Forwards velocity and constraints to the body owned by the Collider on the same object, and
 * keeps them here while there is no body yet.
 */
#include "engine/physics/scene/RigidBody.h"

#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>

namespace engine {

Collider* RigidBody::collider() const {
  return gameObject().getComponent<Collider>();
}

glm::vec3 RigidBody::velocity() const {
  const Collider* c = collider();
  if (!c || !c->body()) return pendingVelocity_;
  return scene().physics().velocity(c->body());
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
  const Collider* c = collider();
  if (!c || !c->body()) {
    // Collider::createBody passes this on when it builds the body.
    pendingVelocity_ = velocity;
    return;
  }
  scene().physics().setVelocity(c->body(), velocity);
}

float RigidBody::speed() const {
  return glm::length(velocity());
}

uint32_t RigidBody::constraints() const {
  return constraints_;
}

void RigidBody::setConstraints(uint32_t flags) {
  // Stored even when a body exists, because Collider::createBody reads it again when a rescale
  // rebuilds the body.
  constraints_ = flags;
  const Collider* c = collider();
  if (c && c->body()) scene().physics().setConstraints(c->body(), flags);
}

}  // namespace engine
