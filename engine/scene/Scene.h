// A scene: its objects, the lifecycle of their components, its routines and
// its physics world. `Engine` (engine/scene/Engine.h) drives it; tests drive
// it the same way with a fixed clock.
#pragma once

#include "engine/core/Services.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PhysicsWorld;
class PhysicsBridge;
struct TriggerEnter;

class Scene {
 public:
  Scene(std::string name, Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Services& services() const { return services_; }
  const Time& time() const { return services_.time; }
  Random& random() const { return services_.random; }
  ShaderGlobals& shaderGlobals() const { return services_.shaderGlobals; }
  KeyValueStore& store() const;
  PhysicsWorld& physics() const { return *physics_; }
  PhysicsBridge& physicsBridge() const { return *bridge_; }
  RoutineScheduler& routines() { return routines_; }
  TweenSystem& tweens() { return tweens_; }

  // Objects are made active; while the scene is being built (before
  // `begin`) no component hook runs.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* find(std::string_view name) const;

  // Marks the object's root to survive the load of another scene: the scene
  // then lives on beside the next one (its updates and routines still run,
  // no fixed steps, nothing drawn) with only its kept roots left active.
  void dontDestroyOnLoad(GameObject& object);
  bool keepsObjects() const { return !keptRoots_.empty(); }
  // Switches off every root not kept; Engine calls it when it loads the
  // next scene.
  void keepOnlyMarked();

  // Wakes and enables everything active, in hierarchy order. Called once by
  // Engine::loadScene after the scene's builder has made its content.
  void begin();
  // Runs the start hooks of the components enabled so far (frameUpdate
  // does it first thing too). A scene switched to at the end of a frame
  // calls it at once, so that the frame drawn right after the switch shows
  // the scene as its start hooks set it up (the screens they hide hidden).
  void runPendingStarts();
  // Component::prepare on every component of an active object, in creation
  // order; before begin only (a prepared scene).
  void prepareComponents();
  bool begun() const { return begun_; }

  // One fixed physics step: fixedUpdate hooks, the physics world, triggers.
  void fixedStep();
  // The per-frame part: updates, then routines, then tweens.
  void frameUpdate();

  // Called by GameObject and Component.
  void componentAdded(Component& component);
  void objectActivated(GameObject& object);
  void objectDeactivated(GameObject& object);
  void componentEnabledChanged(Component& component);

 private:
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void enable(Component& component);
  void dispatchTriggers();
  void noteStepping(const Component& component);
  template <typename Step>
  void stepComponents(std::vector<uint8_t>& wants, Step step);

  std::string name_;
  Services& services_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> keptRoots_;
  std::vector<Component*> components_;     // in creation order
  std::vector<Component*> pendingStarts_;  // enabled, not started yet
  std::vector<Component*> startsNow_;      // kept to spare allocations
  RoutineScheduler routines_;
  TweenSystem tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<PhysicsBridge> bridge_;
  std::vector<TriggerEnter> triggerScratch_;
  // By creation index, 1 where the component gets its fixed step or its
  // update: started and enabled, and not known to have the empty default
  // (kept by every change of the three).
  std::vector<uint8_t> fixedUpdaters_;
  std::vector<uint8_t> updaters_;
  bool begun_ = false;
};

}  // namespace engine
