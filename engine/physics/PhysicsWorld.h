// The game's rigid-body world: static road meshes and boxes, dynamic boxes the game drives by
// setting their velocity, and box triggers that report when a dynamic body enters them. Runs on
// Bullet (kept in the .cpp files); public maths is glm; misuse is reported through engine::Log.
// Left-handed world, y up. Single-threaded and deterministic: the same calls in the same order
// give bit-identical results.
//
// Rest rule (thresholds in RestRule.h): a dynamic body touching a static collider (not a
// trigger) whose speeds stay below the limits for RestRule::quietSteps steps in a row, or whose
// velocity comes out of such a quiet step exactly zero, is put to rest: velocity() reads exactly
// zero and the body is no longer integrated, so it cannot creep. It wakes when the game sets a
// non-zero velocity or a different pose, frees a frozen axis or switches it back on, when another
// dynamic body pushes it, or when a static collider near it is moved, switched off or destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/RestRule.h"

namespace engine {

using PhysicsErrorReporter = std::function<void(const std::string&)>;

class PhysicsWorld {
 public:
  // reportError receives one line per misuse (unknown body, bad mesh, ...); empty: the game's
  // log (engine::Log), as an error prefixed "physics: ".
  explicit PhysicsWorld(glm::vec3 gravity = {0, -9.81f, 0}, PhysicsErrorReporter reportError = {},
                        RestRule restRule = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Returns an empty id (and reports) when the body cannot be built: a mesh with no usable
  // triangle, or a trigger that is not a box. Triggers ignore mass (physics never moves them);
  // triangle meshes are always static.
  BodyId createBody(const BodyDef& def);
  void destroyBody(BodyId id);
  bool contains(BodyId id) const;

  // An inactive body neither collides nor triggers and is not simulated (object switched off).
  // Switching a trigger back on while a body is inside it reports a fresh enter.
  void setActive(BodyId id, bool active);
  bool isActive(BodyId id) const;

  // Teleport: no interpolation, no sweep, velocity kept. A dynamic body handed
  // exactly the pose it reports is left as it is (a resting one stays at rest).
  void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;

  // Components along frozen position axes become 0 at once. Dynamic bodies only.
  void setVelocity(BodyId id, glm::vec3 velocity);
  // Exactly zero for a body at rest (see the rest rule above) and for static bodies.
  glm::vec3 velocity(BodyId id) const;
  glm::vec3 angularVelocity(BodyId id) const;
  bool isAtRest(BodyId id) const;

  // Zeroes the linear and angular velocity along newly frozen axes at once.
  void setConstraints(BodyId id, uint32_t constraints);
  uint32_t constraints(BodyId id) const;

  const std::string& tag(BodyId id) const;
  uint64_t userData(BodyId id) const;

  // One fixed step: exactly one internal substep of dt seconds.
  void step(float dt);
  // Enters that began in the last step (tested on the poses after it; touching counts), sorted
  // by body id then trigger id. Unchanged until the next step, so its ids may name bodies
  // destroyed since.
  const std::vector<TriggerEnter>& triggerEnters() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
