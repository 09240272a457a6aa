// What a physics body is made of: its collider shape, the axes it may not move along, and the
// description a scene hands to PhysicsWorld::createBody. Plain data; depends only on glm.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The values are stored in saved scenes and used by game code, so they never change.
enum RigidbodyConstraints : uint32_t {
  ConstraintNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126
};

struct BoxShape {
  glm::vec3 halfExtents{0.5f};
};

// Static bodies only (the road, terrain). Three indices per triangle.
struct TriangleMeshShape {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;
};

using ColliderShape = std::variant<BoxShape, TriangleMeshShape>;

struct BodyId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const BodyId&) const = default;
};

struct BodyDef {
  ColliderShape shape = BoxShape{};
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};      // multiplies the box half extents or the mesh vertices
  float mass = 0;          // 0: static
  bool isTrigger = false;  // reports enters, no collision response; never moved by physics
  bool useGravity = true;
  uint32_t constraints = ConstraintNone;
  float friction = 0.5f;
  float restitution = 0;
  float linearDamping = 0;
  float angularDamping = 0.05f;
  std::string tag;        // e.g. "Portal", "DataCube"
  uint64_t userData = 0;  // the owner (the scene stores a component pointer here)
};

// A dynamic body started overlapping a trigger during the last step.
struct TriggerEnter {
  BodyId body;
  BodyId trigger;
  bool operator==(const TriggerEnter&) const = default;
};

}  // namespace engine
