// Bullet behind PhysicsWorld. One discrete dynamics world stepped with exactly one substep per
// call; bodies live in slots indexed by id so lookups from game code are a bounds check away.
// Boxes meet triangle meshes through our own collision algorithm (BoxMeshAlgorithm below).
// Triggers are not Bullet objects: after each step every awake or resting dynamic box is tested
// against every trigger box (bounds first, then exactly), so enters match the poses the game
// reads after the step instead of Bullet's contacts from the step's start.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BoxOverlap.h"
#include "engine/physics/BoxTriangleContacts.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/ConstraintAxes.h"
#include "engine/physics/TriggerTracker.h"

namespace engine {
namespace {

// A contact this close still holds a body up; resting penetration stays within a few mm.
constexpr btScalar kSupportDistance = 0.01f;
// Extra room around a moved static collider when looking for resting bodies it may disturb.
constexpr btScalar kDisturbMargin = 0.05f;
// Thinner boxes lose their collision margin entirely; nothing in the game is that thin.
constexpr float kMinHalfExtent = 1e-3f;

btVector3 toBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}

btTransform toBtTransform(glm::vec3 position, glm::quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), toBt(position));
}

// Exactly +0 on frozen axes (multiplying would leave -0, and NaN, behind).
glm::vec3 keepFree(glm::vec3 v, glm::vec3 freedom) {
  return {freedom.x != 0 ? v.x : 0.0f, freedom.y != 0 ? v.y : 0.0f, freedom.z != 0 ? v.z : 0.0f};
}

glm::quat normalizedOrIdentity(glm::quat q, bool& wasValid) {
  float length2 = glm::dot(q, q);
  wasValid = length2 > 1e-12f && std::isfinite(length2);
  return wasValid ? q / std::sqrt(length2) : glm::quat(1, 0, 0, 0);
}

// Bullet keeps pointers into this storage, so it lives exactly as long as the shape.
struct MeshCollider {
  CollisionMesh data;
  btTriangleIndexVertexArray triangles;
};

struct Body {
  BodyId id;
  bool dynamic = false;
  bool trigger = false;
  bool active = true;
  bool supported = false;  // touched a static collider in the last step
  uint32_t constraints = ConstraintNone;
  std::string tag;
  uint64_t userData = 0;
  RestCounter rest;
  glm::vec3 halfExtents{0};  // boxes only, after scaling
  // Triggers stay out of Bullet's world: all they need is a pose to test overlap against.
  OrientedBox triggerBox;
  Aabb triggerBounds;
  glm::quat triggerRotation{1, 0, 0, 0};
  // Declaration order is destruction order in reverse: body, then shape, then mesh data.
  std::unique_ptr<MeshCollider> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> rigid;
};

const std::string kNoTag;

OrientedBox boxOf(const btRigidBody& rigid, glm::vec3 halfExtents) {
  const btTransform& pose = rigid.getWorldTransform();
  const btMatrix3x3& basis = pose.getBasis();
  OrientedBox box;
  box.center = toGlm(pose.getOrigin());
  for (int axis = 0; axis < 3; ++axis) box.axes[axis] = toGlm(basis.getColumn(axis));
  box.halfExtents = halfExtents;
  return box;
}

// Box against a static triangle mesh, through BoxTriangleContacts.h instead of Bullet's
// convex-versus-mesh path: that one finds one point per triangle per step (the car rocks and
// sinks), its clipping variant rebuilds a polyhedron for every triangle every step (~40 us each),
// and either may push a box sideways off a shared triangle edge.
class BoxMeshAlgorithm : public btCollisionAlgorithm {
 public:
  BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* box,
                   const btCollisionObjectWrapper* mesh, bool swapped, std::vector<ContactPoint>* scratch)
      : btCollisionAlgorithm(info), swapped_(swapped), scratch_(scratch) {
    manifold_ = m_dispatcher->getNewManifold(box->getCollisionObject(), mesh->getCollisionObject());
  }
  ~BoxMeshAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* result) override {
    const btCollisionObjectWrapper* box = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* mesh = swapped_ ? body0 : body1;
    result->setPersistentManifold(manifold_);
    const btTransform& meshPose = mesh->getWorldTransform();
    btTransform boxInMesh = meshPose.inverseTimes(box->getWorldTransform());
    TriangleCollector collector;
    collector.contacts = scratch_;
    collector.sharpEdges =
        static_cast<const std::vector<unsigned char>*>(mesh->getCollisionShape()->getUserPointer());
    collector.reach = float(manifold_->getContactBreakingThreshold());
    collector.box.center = toGlm(boxInMesh.getOrigin());
    for (int axis = 0; axis < 3; ++axis) {
      collector.box.axes[axis] = toGlm(boxInMesh.getBasis().getColumn(axis));
    }
    collector.box.halfExtents =
        toGlm(static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin());
    Aabb bounds = boundsOf(collector.box);
    glm::vec3 pad(collector.reach);
    scratch_->clear();
    static_cast<const btConcaveShape*>(mesh->getCollisionShape())
        ->processAllTriangles(&collector, toBt(bounds.min - pad), toBt(bounds.max + pad));
    size_t keep = keepWidestFour(*scratch_);
    for (size_t i = 0; i < keep; ++i) {
      const ContactPoint& contact = (*scratch_)[i];
      result->addContactPoint(meshPose.getBasis() * toBt(contact.normal), meshPose * toBt(contact.point),
                              contact.depth);
    }
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // no continuous collision: the car is slow next to its own length per step
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    std::vector<ContactPoint>* scratch = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxMeshAlgorithm));
      if (m_swapped) return new (memory) BoxMeshAlgorithm(info, body1, body0, true, scratch);
      return new (memory) BoxMeshAlgorithm(info, body0, body1, false, scratch);
    }
  };

 private:
  struct TriangleCollector : btTriangleCallback {
    OrientedBox box;
    float reach = 0;
    const std::vector<unsigned char>* sharpEdges = nullptr;
    std::vector<ContactPoint>* contacts = nullptr;
    void processTriangle(btVector3* corners, int, int index) override {
      const glm::vec3 triangle[3] = {toGlm(corners[0]), toGlm(corners[1]), toGlm(corners[2])};
      collideBoxTriangle(box, triangle, (*sharpEdges)[size_t(index)], reach, *contacts);
    }
  };

  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
  std::vector<ContactPoint>* scratch_;  // shared by every pair: one world, one thread
};

btDefaultCollisionConstructionInfo collisionSetup() {
  btDefaultCollisionConstructionInfo setup;
  // A level has one car and a few loose boxes; Bullet's default pools (4096 each) would hold
  // megabytes on a phone for nothing. Past these sizes Bullet falls back to the heap.
  setup.m_defaultMaxPersistentManifoldPoolSize = 64;
  setup.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  setup.m_customCollisionAlgorithmMaxElementSize = int(sizeof(BoxMeshAlgorithm));
  return setup;
}

}  // namespace

struct PhysicsWorld::Impl {
  PhysicsErrorReporter reportError;
  RestRule restRule;
  std::vector<ContactPoint> contactScratch;
  BoxMeshAlgorithm::CreateFunc boxMeshContacts;  // Bullet keeps pointers to these two
  BoxMeshAlgorithm::CreateFunc meshBoxContacts;
  btDefaultCollisionConfiguration collisionConfig{collisionSetup()};
  btCollisionDispatcher dispatcher{&collisionConfig};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};
  std::vector<std::unique_ptr<Body>> slots;  // slot i holds id i + 1; ids are never reused
  std::vector<Body*> dynamicBodies;          // creation order, so every pass is ordered
  std::vector<Body*> triggerBodies;          // creation order
  TriggerTracker triggers;

  Impl(glm::vec3 gravity, PhysicsErrorReporter reporter, RestRule rule)
      : reportError(std::move(reporter)), restRule(rule) {
    if (!reportError) {
      // Through the game's log, so a misuse shows in the trace beside what led to it.
      reportError = [](const std::string& line) { Log::error("physics: " + line); };
    }
    world.setGravity(toBt(gravity));
    // Statics move only through setPose, which refreshes their bounds itself.
    world.setForceUpdateAllAabbs(false);
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    contactScratch.reserve(64);
    boxMeshContacts.scratch = &contactScratch;
    meshBoxContacts.scratch = &contactScratch;
    meshBoxContacts.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                           &boxMeshContacts);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &meshBoxContacts);
  }

  ~Impl() {
    // Bullet's world touches the objects still in it while it shuts down.
    for (auto& body : slots) {
      if (body && body->rigid && body->active) world.removeRigidBody(body->rigid.get());
    }
  }

  Body* find(BodyId id, const char* operation) const {
    if (id.value == 0 || id.value > slots.size() || !slots[id.value - 1]) {
      reportError(std::string(operation) + ": unknown body " + std::to_string(id.value));
      return nullptr;
    }
    return slots[id.value - 1].get();
  }

  Body* bodyOf(const btCollisionObject* object) const {
    return slots[size_t(object->getUserIndex()) - 1].get();
  }

  glm::vec3 boxHalfExtents(const BoxShape& box, glm::vec3 scale) {
    glm::vec3 half = glm::abs(box.halfExtents * scale);
    if (!(half.x >= kMinHalfExtent && half.y >= kMinHalfExtent && half.z >= kMinHalfExtent)) {
      reportError("createBody: box half extents must be positive; clamped to 1 mm");
      half = glm::vec3(std::isfinite(half.x) ? std::max(half.x, kMinHalfExtent) : kMinHalfExtent,
                       std::isfinite(half.y) ? std::max(half.y, kMinHalfExtent) : kMinHalfExtent,
                       std::isfinite(half.z) ? std::max(half.z, kMinHalfExtent) : kMinHalfExtent);
    }
    return half;
  }

  std::unique_ptr<btCollisionShape> makeMesh(const TriangleMeshShape& source, glm::vec3 scale,
                                             std::unique_ptr<MeshCollider>& storage) {
    auto mesh = std::make_unique<MeshCollider>();
    mesh->data = buildCollisionMesh(source, scale);
    const CollisionMesh& data = mesh->data;
    if (data.droppedTriangles > 0) {
      reportError("createBody: ignored " + std::to_string(data.droppedTriangles) +
                  " bad triangle(s) of a triangle mesh");
    }
    if (data.indices.empty()) {
      reportError("createBody: triangle mesh has no usable triangles");
      return nullptr;
    }
    btIndexedMesh part;
    part.m_numTriangles = int(data.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(data.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.positions.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_vertexType = PHY_FLOAT;  // Bullet reads float vertices whatever its own precision
    mesh->triangles.addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(&mesh->triangles, true, true);
    // How BoxMeshAlgorithm finds the sharp-edge masks from the shape alone.
    shape->setUserPointer(&mesh->data.sharp);
    storage = std::move(mesh);
    return shape;
  }

  void placeTrigger(Body& body, glm::vec3 position, glm::quat rotation) {
    body.triggerRotation = rotation;
    body.triggerBox.center = position;
    body.triggerBox.axes = glm::mat3_cast(rotation);
    body.triggerBox.halfExtents = body.halfExtents;
    body.triggerBounds = boundsOf(body.triggerBox);
  }

  void applyConstraints(Body& body, uint32_t constraints) {
    body.constraints = constraints;
    if (!body.dynamic) return;
    btRigidBody& rigid = *body.rigid;
    glm::vec3 linear = linearFreedom(constraints), angular = angularFreedom(constraints);
    rigid.setLinearFactor(toBt(linear));
    rigid.setAngularFactor(toBt(angular));
    rigid.setLinearVelocity(toBt(keepFree(toGlm(rigid.getLinearVelocity()), linear)));
    rigid.setAngularVelocity(toBt(keepFree(toGlm(rigid.getAngularVelocity()), angular)));
  }

  void wake(Body& body) {
    body.rigid->activate(true);
    body.rest.reset();
  }

  void switchOn(Body& body) {
    body.active = true;
    if (body.trigger) return;
    world.addRigidBody(body.rigid.get());
    if (body.dynamic) {
      wake(body);
    } else {
      wakeRestingNear(body);
    }
  }

  void switchOff(Body& body) {
    body.active = false;
    triggers.forget(body.id);
    if (body.trigger) return;
    if (!body.dynamic) wakeRestingNear(body);
    wakeTouching(body);
    world.removeRigidBody(body.rigid.get());
  }

  // A static collider moved, appeared or vanished. Only resting bodies it may touch wake, so a
  // car at rest stays exactly still while unrelated statics are shuffled around.
  void wakeRestingNear(const Body& solid) {
    btVector3 min, max;
    solid.shape->getAabb(solid.rigid->getWorldTransform(), min, max);
    btVector3 margin(kDisturbMargin, kDisturbMargin, kDisturbMargin);
    min -= margin;
    max += margin;
    for (Body* body : dynamicBodies) {
      if (!body->active || body->rigid->getActivationState() != ISLAND_SLEEPING) continue;
      btVector3 bodyMin, bodyMax;
      body->rigid->getAabb(bodyMin, bodyMax);
      if (TestAabbAgainstAabb2(min, max, bodyMin, bodyMax)) body->rigid->activate(true);
    }
  }

  // A vanishing dynamic body may be holding others up (a stack): wake what it touches.
  void wakeTouching(const Body& solid) {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      if (manifold->getNumContacts() == 0) continue;
      const btCollisionObject* other = nullptr;
      if (manifold->getBody0() == solid.rigid.get()) other = manifold->getBody1();
      if (manifold->getBody1() == solid.rigid.get()) other = manifold->getBody0();
      if (other && bodyOf(other)->dynamic) other->activate(true);
    }
  }

  void findSupport() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      int contacts = manifold->getNumContacts();
      if (contacts == 0) continue;
      Body* a = bodyOf(manifold->getBody0());
      Body* b = bodyOf(manifold->getBody1());
      if (a->dynamic == b->dynamic) continue;  // two moving bodies do not hold each other up
      Body* moving = a->dynamic ? a : b;
      for (int c = 0; c < contacts; ++c) {
        if (manifold->getContactPoint(c).getDistance() <= kSupportDistance) {
          moving->supported = true;
          break;
        }
      }
    }
  }

  void settle() {
    for (Body* body : dynamicBodies) {
      bool supported = body->supported;
      body->supported = false;
      if (!body->active) continue;
      btRigidBody& rigid = *body->rigid;
      int state = rigid.getActivationState();
      if (state == ISLAND_SLEEPING) continue;
      // Bullet marks bodies it woke through a shared island this way and would put them back to
      // sleep on its own timer, possibly mid-motion; resting is decided here alone.
      if (state == WANTS_DEACTIVATION) rigid.setActivationState(ACTIVE_TAG);
      float linear = float(rigid.getLinearVelocity().length());
      float angular = float(rigid.getAngularVelocity().length());
      if (body->rest.observe(restRule, linear, angular, supported)) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setActivationState(ISLAND_SLEEPING);
      }
    }
  }

  void findTriggerOverlaps() {
    triggers.beginStep();
    if (!triggerBodies.empty()) {
      for (Body* body : dynamicBodies) {
        if (!body->active) continue;
        OrientedBox box = boxOf(*body->rigid, body->halfExtents);
        Aabb bounds = boundsOf(box);
        for (Body* trigger : triggerBodies) {
          if (trigger->active && aabbsOverlap(bounds, trigger->triggerBounds) &&
              boxesOverlap(box, trigger->triggerBox)) {
            triggers.addOverlap(body->id, trigger->id);
          }
        }
      }
    }
    triggers.endStep();
  }
};

PhysicsWorld::PhysicsWorld(glm::vec3 gravity, PhysicsErrorReporter reportError, RestRule restRule)
    : impl_(std::make_unique<Impl>(gravity, std::move(reportError), restRule)) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  Impl& w = *impl_;
  const auto* box = std::get_if<BoxShape>(&def.shape);
  if (def.isTrigger && !box) {
    w.reportError("createBody: a trigger must be a box; not created");
    return BodyId{};
  }
  float mass = def.mass;
  if (!(mass >= 0) || !std::isfinite(mass)) {
    w.reportError("createBody: mass must be a non-negative number; made static");
    mass = 0;
  }
  if (!box && mass > 0) {
    w.reportError("createBody: triangle meshes cannot be dynamic; made static");
    mass = 0;
  }
  bool validRotation = true;
  glm::quat rotation = normalizedOrIdentity(def.rotation, validRotation);
  if (!validRotation) w.reportError("createBody: rotation is not a rotation; used identity");

  auto body = std::make_unique<Body>();
  BodyId id{uint32_t(w.slots.size() + 1)};
  body->id = id;
  body->trigger = def.isTrigger;
  body->dynamic = mass > 0 && !def.isTrigger;
  body->constraints = def.constraints;
  body->tag = def.tag;
  body->userData = def.userData;
  if (box) body->halfExtents = w.boxHalfExtents(*box, def.scale);

  if (body->trigger) {
    w.placeTrigger(*body, def.position, rotation);
    w.triggerBodies.push_back(body.get());
    w.slots.push_back(std::move(body));
    // Every trigger may hold a car at once; make room now, not mid-run.
    w.triggers.reserve(w.triggerBodies.size() * 2);
    return id;
  }

  if (box) {
    body->shape = std::make_unique<btBoxShape>(toBt(body->halfExtents));
  } else {
    body->shape = w.makeMesh(std::get<TriangleMeshShape>(def.shape), def.scale, body->mesh);
    if (!body->shape) return BodyId{};
  }
  btVector3 inertia(0, 0, 0);
  if (body->dynamic) body->shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
  info.m_startWorldTransform = toBtTransform(def.position, rotation);
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearDamping = def.linearDamping;
  info.m_angularDamping = def.angularDamping;
  // Bullet's own sleep timer never fires; settle() decides when a body rests.
  info.m_linearSleepingThreshold = 0;
  info.m_angularSleepingThreshold = 0;
  body->rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& rigid = *body->rigid;
  rigid.setUserIndex(int(id.value));
  if (body->dynamic && !def.useGravity) {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0, 0, 0));
  }
  w.applyConstraints(*body, def.constraints);
  w.switchOn(*body);
  if (body->dynamic) w.dynamicBodies.push_back(body.get());
  w.slots.push_back(std::move(body));
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  Impl& w = *impl_;
  Body* body = w.find(id, "destroyBody");
  if (!body) return;
  if (body->active) w.switchOff(*body);
  w.triggers.forget(id);
  auto& list = body->dynamic ? w.dynamicBodies : w.triggerBodies;
  list.erase(std::remove(list.begin(), list.end(), body), list.end());
  w.slots[id.value - 1].reset();
}

bool PhysicsWorld::contains(BodyId id) const {
  return id.value != 0 && id.value <= impl_->slots.size() && impl_->slots[id.value - 1];
}

void PhysicsWorld::setActive(BodyId id, bool active) {
  Impl& w = *impl_;
  Body* body = w.find(id, "setActive");
  if (!body || body->active == active) return;
  if (active) {
    w.switchOn(*body);
  } else {
    w.switchOff(*body);
  }
}

bool PhysicsWorld::isActive(BodyId id) const {
  Body* body = impl_->find(id, "isActive");
  return body && body->active;
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl& w = *impl_;
  Body* body = w.find(id, "setPose");
  if (!body) return;
  // The pose the body already reports is no teleport: waking a resting body
  // for it would keep it from ever reading zero again.
  if (body->dynamic && position == this->position(id) && rotation == this->rotation(id)) return;
  bool validRotation = true;
  rotation = normalizedOrIdentity(rotation, validRotation);
  if (!validRotation) w.reportError("setPose: rotation is not a rotation; used identity");
  if (body->trigger) {
    w.placeTrigger(*body, position, rotation);
    return;
  }
  bool holdsOthers = !body->dynamic && body->active;
  if (holdsOthers) w.wakeRestingNear(*body);
  btRigidBody& rigid = *body->rigid;
  btTransform pose = toBtTransform(position, rotation);
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);
  if (body->active) w.world.updateSingleAabb(&rigid);
  if (holdsOthers) w.wakeRestingNear(*body);
  if (body->dynamic) w.wake(*body);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  Body* body = impl_->find(id, "position");
  if (!body) return glm::vec3(0);
  if (body->trigger) return body->triggerBox.center;
  return toGlm(body->rigid->getWorldTransform().getOrigin());
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  Body* body = impl_->find(id, "rotation");
  if (!body) return glm::quat(1, 0, 0, 0);
  if (body->trigger) return body->triggerRotation;
  btQuaternion q = body->rigid->getWorldTransform().getRotation();
  return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
  Impl& w = *impl_;
  Body* body = w.find(id, "setVelocity");
  if (!body) return;
  if (!body->dynamic) {
    w.reportError("setVelocity: body " + std::to_string(id.value) + " is not dynamic");
    return;
  }
  glm::vec3 kept = keepFree(velocity, linearFreedom(body->constraints));
  body->rigid->setLinearVelocity(toBt(kept));
  // Writing back the zero read from a resting body must not wake it, or the game's loop that
  // slows a car to a stop would never read zero. The rest count survives a wake here, so a
  // nudge slower than the rest speed settles again after one step.
  if (kept != glm::vec3(0)) body->rigid->activate(true);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  Body* body = impl_->find(id, "velocity");
  if (!body || !body->dynamic) return glm::vec3(0);
  return toGlm(body->rigid->getLinearVelocity());
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  Body* body = impl_->find(id, "angularVelocity");
  if (!body || !body->dynamic) return glm::vec3(0);
  return toGlm(body->rigid->getAngularVelocity());
}

bool PhysicsWorld::isAtRest(BodyId id) const {
  Body* body = impl_->find(id, "isAtRest");
  return body && body->dynamic && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::setConstraints(BodyId id, uint32_t constraints) {
  Impl& w = *impl_;
  Body* body = w.find(id, "setConstraints");
  if (!body) return;
  uint32_t freed = body->constraints & ~constraints;
  w.applyConstraints(*body, constraints);
  // Freezing more axes cannot set a resting body moving; freeing one (gravity on y, a slope) can.
  if (body->dynamic && (freed & FreezeAll) != 0) w.wake(*body);
}

uint32_t PhysicsWorld::constraints(BodyId id) const {
  Body* body = impl_->find(id, "constraints");
  return body ? body->constraints : ConstraintNone;
}

const std::string& PhysicsWorld::tag(BodyId id) const {
  Body* body = impl_->find(id, "tag");
  return body ? body->tag : kNoTag;
}

uint64_t PhysicsWorld::userData(BodyId id) const {
  Body* body = impl_->find(id, "userData");
  return body ? body->userData : 0;
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  if (!(dt > 0) || !std::isfinite(dt)) {
    w.reportError("step: dt must be a positive number of seconds");
    return;
  }
  // maxSubSteps 0: exactly one internal step of dt, with nothing carried over to the next call.
  w.world.stepSimulation(dt, 0, dt);
  w.findSupport();
  w.settle();
  w.findTriggerOverlaps();
}

const std::vector<TriggerEnter>& PhysicsWorld::triggerEnters() const {
  return impl_->triggers.enters();
}

}  // namespace engine
