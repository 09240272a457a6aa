// A scene object: a name, a transform, an own active flag, ordered children
// and components. Objects are made and owned by their Scene.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switching an object on wakes (first time) and enables its components and
  // those of its active descendants; switching it off disables them.
  void setActive(bool active);

  GameObject* parent() const;
  std::size_t childCount() const { return transform_.childCount(); }
  GameObject& child(std::size_t index) const { return transform_.child(index).gameObject(); }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }

  // Depth first, this object first, children in order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* own = getComponent<T>()) return own;
    for (auto* childTransform : transform_.children()) {
      if (auto* found = childTransform->gameObject().template getComponentInChildren<T>(includeInactive))
        return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collect<T>(found, includeInactive);
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;

  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    for (auto* childTransform : transform_.children())
      childTransform->gameObject().template collect<T>(out, includeInactive);
  }

  void attach(std::unique_ptr<Component> component);

  Scene& scene_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
