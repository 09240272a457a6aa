/*
 * Turns local position, rotation and scale into world values and back, through a pose cached in
 * each transform. A read of that pose asks the parent first, up to the root, and rebuilds only
 * where the inputs differ from those last used. Writing a local field therefore needs no notice to
 * the children: they meet the parent's new stamp at their next read.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Every worked-out pose gets a number of its own, so a child can tell
// whether its parent's pose is still the one it was built on.
std::uint64_t nextPoseStamp = 0;

// Compares bytes, not values: 0.0 and -0.0 differ, which only costs a rebuild, while an unchanged
// NaN matches itself and does not force one on each read.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

const Transform::WorldPose& Transform::worldPose() const {
  const WorldPose* parentPose = parent_ ? &parent_->worldPose() : nullptr;
  WorldPose& p = pose_;
  const std::uint64_t parentStamp = parentPose ? parentPose->stamp : 0;
  // Stamp 0 means never built, since numbering starts at 1. If a child was built on parent stamp 5
  // and the parent moves and takes 9, the child sees 9 against 5 and rebuilds.
  if (p.stamp != 0 && p.parent == parent_ && p.parentStamp == parentStamp &&
      sameBits(p.localPosition, localPosition) && sameBits(p.localRotation, localRotation) &&
      sameBits(p.localScale, localScale))
    return p;
  p.localPosition = localPosition;
  p.localRotation = localRotation;
  p.localScale = localScale;
  p.parent = parent_;
  p.parentStamp = parentStamp;
  p.stamp = ++nextPoseStamp;
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(glm::mat4(1.0f), localScale);
  if (parentPose) {
    p.localToWorld = parentPose->localToWorld * local;
    p.rotation = parentPose->rotation * localRotation;
    p.position = glm::vec3(parentPose->localToWorld * glm::vec4(localPosition, 1.0f));
    // Multiplied axis by axis, ignoring rotation: a parent scale of (2,1,1) stays (2,1,1) even for
    // a child turned 90 degrees about z.
    p.lossyScale = parentPose->lossyScale * localScale;
  } else {
    p.localToWorld = local;
    p.rotation = localRotation;
    p.position = localPosition;
    p.lossyScale = localScale;
  }
  return p;
}

glm::vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return worldPose().position;
}

glm::quat Transform::rotation() const {
  if (!parent_) return localRotation;
  return worldPose().rotation;
}

void Transform::worldPositionAndRotation(glm::vec3& position, glm::quat& rotation) const {
  if (!parent_) {
    position = localPosition;
    rotation = localRotation;
    return;
  }
  const WorldPose& pose = worldPose();
  position = pose.position;
  rotation = pose.rotation;
}

void Transform::setPosition(const glm::vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  // The inverse matrix undoes the parent's scale too: under a parent at (1,0,0) scaled by 2, world
  // (5,0,0) becomes local (2,0,0).
  localPosition = glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::setRotation(const glm::quat& world) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Transform::setPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation) {
  setPosition(world);
  setRotation(worldRotation);
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // Acts on a vector from right to left: z first, then x, then y.
  localRotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                  glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void Transform::rotateLocal(const glm::vec3& axis, float degrees) {
  // Multiplying on the right turns about the object's own axes; normalizing keeps repeated turns
  // from drifting off unit length. The axis may have any length but zero.
  localRotation = glm::normalize(localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  setRotation(lookRotation(target - position(), worldUp));
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}

glm::mat4 Transform::localToWorld() const {
  return worldPose().localToWorld;
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? worldPose().lossyScale : localScale;
}

void Transform::setParent(Transform* parent) {
  // Returning early keeps the place among the siblings; a real change appends at the end and
  // leaves the local values alone, so the world pose may jump.
  if (parent_ == parent) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f || !std::isfinite(len)) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = direction / len;
  glm::vec3 r = glm::cross(up, f);  // left-handed: right = up x forward
  // An up parallel to the direction gives no right axis, so z stands in for it, and x is used if
  // the direction lies along z as well.
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
