// Keeps the scene's colliders and the physics world in step: before a
// physics step, bodies take the poses the game gave their transforms; after
// it, dynamic bodies hand their poses back.
#pragma once

#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;

class PhysicsBridge {
 public:
  explicit PhysicsBridge(PhysicsWorld& world) : world_(world) {}

  void add(Collider& collider);
  void remove(Collider& collider);
  void syncToPhysics();
  void syncFromPhysics();

 private:
  PhysicsWorld& world_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> rescaled_;  // kept to spare a per-step allocation
};

}  // namespace engine
