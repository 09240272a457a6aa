#include "engine/physics/scene/PhysicsBridge.h"

#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

void PhysicsBridge::add(Collider& collider) {
  if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
    colliders_.push_back(&collider);
}

void PhysicsBridge::remove(Collider& collider) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

void PhysicsBridge::syncToPhysics() {
  rescaled_.clear();
  for (Collider* c : colliders_)
    if (c->transform().lossyScale() != c->syncedScale_) rescaled_.push_back(c);
  for (Collider* c : rescaled_) c->rebuildBody();
  for (Collider* c : colliders_) {
    glm::vec3 origin;
    glm::quat rotation;
    c->transform().worldPositionAndRotation(origin, rotation);
    const glm::vec3 position = origin + rotation * c->center;
    // Only a pose the game changed is a teleport; untouched bodies keep
    // the physics world's own state.
    if (position == c->syncedPosition_ && rotation == c->syncedRotation_) continue;
    world_.setPose(c->body(), position, rotation);
    c->syncedPosition_ = position;
    c->syncedRotation_ = rotation;
  }
}

void PhysicsBridge::syncFromPhysics() {
  for (Collider* c : colliders_) {
    if (!c->attachedRigidbody()) continue;
    const glm::quat rotation = world_.rotation(c->body());
    const glm::vec3 position = world_.position(c->body());
    Transform& t = c->transform();
    t.setPositionAndRotation(position - rotation * c->center, rotation);
    // Remember the pose as the transform reads it back, not as the body
    // holds it: taking the offset off and adding it again may round by a
    // unit in the last place, and that must not pass for a teleport.
    glm::vec3 origin;
    t.worldPositionAndRotation(origin, c->syncedRotation_);
    c->syncedPosition_ = origin + c->syncedRotation_ * c->center;
  }
}

}  // namespace engine
