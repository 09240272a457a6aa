/*
 * Builds a physics body from the object's transform, the collider's fields and, if present, the
 * RigidBody beside it. Enabling and disabling switch that body on and off and add it to or remove
 * it from the bridge, which syncs the colliders it lists. The body itself lives until onDestroy or
 * a rescale.
 */
#include "engine/physics/scene/Collider.h"

#include "engine/physics/scene/PhysicsBridge.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

RigidBody* Collider::attachedRigidbody() const {
  // Looked up once the body exists: the physics step asks every step.
  return body_ ? rigidbody_ : gameObject().getComponent<RigidBody>();
}

void Collider::createBody() {
  rigidbody_ = gameObject().getComponent<RigidBody>();
  BodyDef def;
  def.shape = shape;
  def.rotation = transform().rotation();
  // The offset turns with the object but is not scaled: a center of (0, 1, 0) stays one unit away
  // at scale 2. PhysicsBridge::syncToPhysics computes the pose the same way; a different formula
  // here would look like a teleport.
  def.position = transform().position() + def.rotation * center;
  def.scale = transform().lossyScale();
  def.isTrigger = isTrigger;
  def.tag = tag;
  def.friction = friction;
  def.restitution = restitution;
  def.userData = reinterpret_cast<uint64_t>(this);
  if (auto* rb = attachedRigidbody()) {
    def.mass = rb->mass;
    def.useGravity = rb->useGravity;
    def.constraints = rb->constraints_;
    def.linearDamping = rb->linearDamping;
    def.angularDamping = rb->angularDamping;
  }
  body_ = scene().physics().createBody(def);
  syncedPosition_ = def.position;
  syncedRotation_ = def.rotation;
  syncedScale_ = def.scale;
  if (auto* rb = attachedRigidbody()) scene().physics().setVelocity(body_, rb->pendingVelocity_);
  scene().physicsBridge().add(*this);
}

void Collider::prepare() {
  if (body_ || !std::holds_alternative<TriangleMeshShape>(shape)) return;
  createBody();
  if (!body_) return;
  scene().physics().setActive(body_, false);
  // createBody has just registered the collider, so it is taken out again until onEnable adds it.
  scene().physicsBridge().remove(*this);
}

void Collider::onEnable() {
  if (!body_) {
    createBody();
    return;
  }
  scene().physics().setActive(body_, true);
  scene().physicsBridge().add(*this);
}

void Collider::onDisable() {
  if (!body_) return;
  scene().physics().setActive(body_, false);
  scene().physicsBridge().remove(*this);
}

void Collider::onDestroy() {
  if (!body_) return;
  scene().physicsBridge().remove(*this);
  scene().physics().destroyBody(body_);
  body_ = {};
}

void Collider::rebuildBody() {
  // Shapes carry their scale, so a rescaled object gets a new body; a
  // dynamic one keeps its motion.
  const RigidBody* rb = attachedRigidbody();
  const glm::vec3 velocity = rb ? scene().physics().velocity(body_) : glm::vec3(0.0f);
  scene().physicsBridge().remove(*this);
  scene().physics().destroyBody(body_);
  body_ = {};
  createBody();
  // createBody has applied pendingVelocity_, which RigidBody::setVelocity leaves untouched while a
  // body exists, so the velocity read above must replace it.
  if (rb) scene().physics().setVelocity(body_, velocity);
}

}  // namespace engine
