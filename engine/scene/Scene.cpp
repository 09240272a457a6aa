#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsBridge.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine {

Scene::Scene(std::string name, Services& services)
    : name_(std::move(name)),
      services_(services),
      physics_(std::make_unique<PhysicsWorld>()),
      bridge_(std::make_unique<PhysicsBridge>(*physics_)) {
  triggerScratch_.reserve(16);
}

Scene::~Scene() {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
    Component* c = *it;
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      noteStepping(*c);
      c->onDisable();
    }
  }
  for (auto it = components_.rbegin(); it != components_.rend(); ++it)
    if ((*it)->awoken_) (*it)->onDestroy();
}

KeyValueStore& Scene::store() const {
  assert(services_.store && "the scene's services need a key-value store");
  return *services_.store;
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  if (parent)
    object.transform().setParent(&parent->transform());
  else
    roots_.push_back(&object);
  return object;
}

GameObject* Scene::find(std::string_view name) const {
  for (const auto& object : objects_)
    if (object->name() == name) return object.get();
  return nullptr;
}

void Scene::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  if (std::find(keptRoots_.begin(), keptRoots_.end(), root) == keptRoots_.end()) keptRoots_.push_back(root);
}

void Scene::keepOnlyMarked() {
  const auto roots = roots_;
  for (GameObject* root : roots)
    if (std::find(keptRoots_.begin(), keptRoots_.end(), root) == keptRoots_.end()) root->setActive(false);
}

void Scene::begin() {
  if (begun_) return;
  begun_ = true;
  // Copy: a hook may create more root objects.
  const auto roots = roots_;
  for (GameObject* root : roots)
    if (root->activeSelf()) activateTree(*root);
}

void Scene::componentAdded(Component& component) {
  component.creationIndex_ = components_.size();
  components_.push_back(&component);
  fixedUpdaters_.push_back(0);
  updaters_.push_back(0);
  if (begun_ && component.gameObject().activeInHierarchy()) {
    component.awoken_ = true;
    component.awake();
    if (component.enabled_ && !component.enableCalled_ && component.gameObject().activeInHierarchy())
      enable(component);
  }
}

void Scene::objectActivated(GameObject& object) {
  if (begun_) activateTree(object);
}

void Scene::objectDeactivated(GameObject& object) {
  if (begun_) deactivateTree(object);
}

void Scene::activateTree(GameObject& object) {
  auto& list = object.components_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component& c = *list[i];
    // A hook may switch the object off again; then the rest wait.
    if (!object.activeInHierarchy()) return;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    if (c.enabled_ && !c.enableCalled_ && object.activeInHierarchy()) enable(c);
  }
  // By index, without a copy: switching an object on or off mid-run (a cube
  // taken, a level shown) must not allocate.
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject& childObject = children[i]->gameObject();
    if (childObject.activeSelf() && object.activeInHierarchy()) activateTree(childObject);
  }
}

void Scene::deactivateTree(GameObject& object) {
  for (auto& c : object.components_) {
    if (!c->enableCalled_) continue;
    c->enableCalled_ = false;
    noteStepping(*c);
    c->onDisable();
    routines_.stopAll(c.get());
  }
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->gameObject().activeSelf()) deactivateTree(children[i]->gameObject());
}

void Scene::componentEnabledChanged(Component& component) {
  if (!begun_ || !component.gameObject().activeInHierarchy()) return;
  if (component.enabled_ && !component.enableCalled_) {
    enable(component);
  } else if (!component.enabled_ && component.enableCalled_) {
    component.enableCalled_ = false;
    noteStepping(component);
    component.onDisable();
  }
}

void Scene::enable(Component& component) {
  component.enableCalled_ = true;
  noteStepping(component);
  if (!component.started_) pendingStarts_.push_back(&component);
  component.onEnable();
}

void Scene::prepareComponents() {
  if (begun_) return;
  // By index: a hook may add components (they are prepared too).
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->gameObject().activeInHierarchy()) c->prepare();
  }
}

void Scene::runPendingStarts() {
  if (pendingStarts_.empty()) return;
  // In creation order, as if every component were asked in turn; a start
  // may enable more components, which then wait for the next call.
  startsNow_.swap(pendingStarts_);
  pendingStarts_.clear();
  std::sort(startsNow_.begin(), startsNow_.end(),
            [](const Component* a, const Component* b) { return a->creationIndex_ < b->creationIndex_; });
  for (Component* c : startsNow_) {
    if (c->started_ || !c->enableCalled_) continue;
    c->started_ = true;
    noteStepping(*c);
    c->start();
  }
  startsNow_.clear();
}

void Scene::noteStepping(const Component& component) {
  const bool stepping = component.started_ && component.enableCalled_;
  fixedUpdaters_[component.creationIndex_] = stepping && !component.noFixedUpdate_ ? 1 : 0;
  updaters_[component.creationIndex_] = stepping && !component.noUpdate_ ? 1 : 0;
}

// Calls `step` on every component marked in `wants` (by creation index), in
// creation order, as a walk over every component of the scene asking each
// whether it is started and enabled would: the marks follow every change of
// the two at once, and components created by a step wait for the next walk.
// Most components sit switched off or have no step of their own, so the
// marks are read eight at a time. A component whose step turned out to be
// the empty default (`step` returns true) loses its mark for good.
template <typename Step>
void Scene::stepComponents(std::vector<uint8_t>& wants, Step step) {
  const std::size_t count = components_.size();
  std::size_t i = 0;
  while (i < count) {
    if (i + 8 <= count) {
      uint64_t eight = 0;
      std::memcpy(&eight, &wants[i], sizeof eight);
      if (eight == 0) {
        i += 8;
        continue;
      }
    }
    if (wants[i] && step(*components_[i])) wants[i] = 0;
    ++i;
  }
}

void Scene::fixedStep() {
  services_.time.inFixedStep = true;
  runPendingStarts();
  const float dt = services_.time.fixedDeltaTime;
  stepComponents(fixedUpdaters_, [dt](Component& c) {
    c.fixedUpdate(dt);
    return c.noFixedUpdate_;
  });
  bridge_->syncToPhysics();
  physics_->step(dt);
  bridge_->syncFromPhysics();
  dispatchTriggers();
  services_.time.inFixedStep = false;
}

void Scene::dispatchTriggers() {
  // Copied (into kept storage): a handler may switch objects, and so bodies,
  // on or off.
  triggerScratch_.assign(physics_->triggerEnters().begin(), physics_->triggerEnters().end());
  for (const TriggerEnter& enter : triggerScratch_) {
    auto* mover = reinterpret_cast<Collider*>(physics_->userData(enter.body));
    auto* trigger = reinterpret_cast<Collider*>(physics_->userData(enter.trigger));
    if (!mover || !trigger) continue;
    const std::pair<Collider*, Collider*> pairs[] = {{mover, trigger}, {trigger, mover}};
    for (const auto& [self, other] : pairs) {
      auto& list = self->gameObject().components_;
      for (std::size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        if (c.enableCalled_ && c.started_ && other->isActiveAndEnabled()) c.onTriggerEnter(*other);
      }
    }
  }
}

void Scene::frameUpdate() {
  runPendingStarts();
  const float dt = services_.time.deltaTime;
  stepComponents(updaters_, [dt](Component& c) {
    c.update(dt);
    return c.noUpdate_;
  });
  routines_.tick();
  tweens_.tick(dt);
}

}  // namespace engine
