// A piece of behaviour on a scene object. The scene calls the hooks:
//   awake        once, the first time the object is active in the hierarchy
//   onEnable     each time it becomes active and enabled
//   start        once, before its first fixed step or frame update
//   fixedUpdate  every fixed physics step, before the physics world steps
//   update       every frame
//   onTriggerEnter  after a physics step, when a collider of this object
//                   entered a trigger or a collider entered its trigger
//   onDisable / onDestroy
#pragma once

#include "engine/routine/Routine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }

  // Starts a routine owned by this component; it runs at once up to its first
  // wait. It stops when the component's object is switched off or destroyed.
  RoutineId startRoutine(Routine routine);
  // Starts a routine registered under `name` (registerRoutine). Unknown names
  // log an error and start nothing.
  RoutineId startRoutine(std::string_view name);
  void stopRoutine(RoutineId id);

 protected:
  Component() = default;

  void registerRoutine(std::string name, std::function<Routine()> factory);

  // Once, on a scene built out of sight (Engine::prepareScene), after it is
  // built and before anything of it wakes, for components of objects that
  // are active: work that needs nothing awake, done behind the splash
  // instead of in the scene's first frame (a collider's triangle tree).
  virtual void prepare() {}
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The defaults do nothing and note so: the scene then stops calling them
  // on this component (a class with a step of its own never reaches these).
  virtual void fixedUpdate(float /*fixedDelta*/) { noFixedUpdate_ = true; }
  virtual void update(float /*deltaTime*/) { noUpdate_ = true; }
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool noFixedUpdate_ = false;
  bool noUpdate_ = false;
  std::size_t creationIndex_ = 0;
  std::vector<std::pair<std::string, std::function<Routine()>>> namedRoutines_;
};

}  // namespace engine
