// Position, rotation and scale of a scene object, relative to its parent.
// World convention (see CONVENTIONS.md): left-handed, x right, y up, z forward;
// a positive rotation about +y turns +z towards +x, to the right.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::vec3 position() const;
  glm::quat rotation() const;
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  void setPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation);

  // Local Euler angles in degrees, applied in the order z, x, y (roll, pitch, yaw).
  void setLocalEulerAngles(const glm::vec3& degrees);

  // Turns about an axis given in the object's own space.
  void rotateLocal(const glm::vec3& axis, float degrees);
  // Turns so that forward points at `target`, with `worldUp` as up.
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  glm::vec3 forward() const;
  glm::vec3 up() const;
  glm::vec3 right() const;

  // The world position and rotation at once, for a caller that needs both
  // (the same values as position() and rotation()).
  void worldPositionAndRotation(glm::vec3& position, glm::quat& rotation) const;

  glm::mat4 localToWorld() const;
  // Product of the local scales up the hierarchy (exact without rotated, non-uniform parents).
  glm::vec3 lossyScale() const;

  Transform* parent() const { return parent_; }
  // Keeps the local values; the world pose follows the new parent.
  void setParent(Transform* parent);
  std::size_t childCount() const { return children_.size(); }
  Transform& child(std::size_t index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }

 private:
  // The world pose as last worked out, with the local values and the
  // parent's pose it came from. The local values are plain fields anyone
  // may write, so a read compares them (bit for bit) instead of trusting a
  // dirty flag; a match up the hierarchy reuses the pose, which is then the
  // very result working it out again would give.
  struct WorldPose {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    std::uint64_t stamp = 0;  // 0: never worked out; else unique to this result
    glm::mat4 localToWorld{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 lossyScale{1.0f};
  };
  const WorldPose& worldPose() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable WorldPose pose_;
};

// The rotation whose forward (+z) axis points along `direction`, with `up` as up.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
