#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsBridge.h"

#include <algorithm>
#include <cassert>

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
    component.onDisable();
  }
}

void Scene::enable(Component& component) {
  component.enableCalled_ = true;
  if (!component.started_) pendingStarts_.push_back(&component);
  component.onEnable();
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
    c->start();
  }
  startsNow_.clear();
}

void Scene::fixedStep() {
  services_.time.inFixedStep = true;
  runPendingStarts();
  const float dt = services_.time.fixedDeltaTime;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (c.started_ && c.enableCalled_) c.fixedUpdate(dt);
  }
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
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (c.started_ && c.enableCalled_) c.update(dt);
  }
  routines_.tick();
  tweens_.tick(dt);
}

}  // namespace engine
