/*
 * Works out activity from an object's own flag and its ancestors', and passes changes and new
 * components to the scene, which runs the hooks.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent only the flag changes; the scene reads it when it later walks down
  // from the parent.
  const bool parentActive = !parent() || parent()->activeInHierarchy();
  activeSelf_ = active;
  if (!parentActive) return;
  if (active)
    scene_.objectActivated(*this);
  else
    scene_.objectDeactivated(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  // Comes last because it may run awake at once, which needs the owner set.
  scene_.componentAdded(ref);
}

}  // namespace engine
