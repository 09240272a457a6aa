// The scene side of physics: a collider on an object makes a body in the
// scene's physics world, follows the object's transform and is switched off
// with it. With a RigidBody on the same object the body is dynamic.
#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

class RigidBody;

class Collider : public Component {
 public:
  ColliderShape shape = BoxShape{};
  glm::vec3 center{0.0f};  // offset of the shape in the object's space
  bool isTrigger = false;
  std::string tag;
  float friction = 0.5f;
  float restitution = 0.0f;

  BodyId body() const { return body_; }
  RigidBody* attachedRigidbody() const;
  bool compareTag(std::string_view other) const { return tag == other; }

 protected:
  // A triangle mesh's body (its triangle tree takes a while) is made ahead,
  // switched off until the collider is enabled.
  void prepare() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsBridge;
  void createBody();
  void rebuildBody();

  BodyId body_;
  RigidBody* rigidbody_ = nullptr;
  glm::vec3 syncedPosition_{0.0f};
  glm::quat syncedRotation_{1, 0, 0, 0};
  glm::vec3 syncedScale_{1.0f};
};

}  // namespace engine
