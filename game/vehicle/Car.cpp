/*
 * Runs the car through a fixed step that turns, drives and checks the road, and a frame step that
 * smooths steering and feeds the lens, wheels, marks and sounds. Both read the flags `paused` and
 * `levelEnded`, which the static run-state calls set on the car held in `instance`; without one
 * they do nothing. The portal contact ends a run, and slowcar then drains the speed over the
 * following frames. awake must come first, because it stores the body, its constraints and the
 * engine pitch that later calls build on.
 */
#include "game/vehicle/Car.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/path/BezierPath.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/DataCube.h"
#include "game/level/MapManager.h"
#include "game/vehicle/CarMotion.h"
#include "game/world/FlowView.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

motion::SpeedLimits currentLimits() {
  return {MapManager::getCurrentMinSpeed(), MapManager::getCurrentMaxSpeed()};
}

// Frozen horizontally, the car still rests on the road under gravity.
constexpr uint32_t kFreezeHorizontal = engine::FreezePositionX | engine::FreezePositionZ;
// The engine dies away over this long once the run ends (the portal, the
// menu) and comes back as quickly when the next run starts: a cut would
// click, and the view leaves the car at the portal.
constexpr float kEngineFadeSeconds = 0.6f;

}  // namespace

Car* Car::instance = nullptr;

void Car::awake() {
  instance = this;
  rigidbody = gameObject().getComponent<engine::RigidBody>();
  if (rigidbody) {
    // Read before anything freezes the body, since resumeGame and startLevel put exactly this
    // value back.
    constraints = rigidbody->constraints();
    rigidbody->setVelocity(transform().forward() * MapManager::getCurrentMinSpeed());
  }
  scene().services().time.targetFrameRate = 60;
  if (engineAudio) initialEnginePitch = engineAudio->pitch;
  subscribeFingers();
}

void Car::onDestroy() {
  // Another car may have registered itself since; its registration must survive this one's end.
  if (instance == this) instance = nullptr;
  unsubscribeFingers();
}

void Car::fixedUpdate(float fixedDelta) {
  const glm::vec3 position = transform().position();
  // Set ahead of the early return, so the shaders keep getting the position while the car is
  // paused or the level has ended.
  scene().shaderGlobals().setVector("_CharacterPosition", {position, 0.0f});
  if (paused || levelEnded || !rigidbody) return;

  // Turning first lets nextVelocity below pull the heading towards the direction the car faces
  // after this step's turn.
  transform().rotateLocal({0, 1, 0}, steering * rotationSpeed * fixedDelta);
  rigidbody->setVelocity(motion::nextVelocity(rigidbody->velocity(), transform().forward(), currentLimits(),
                                              carAcceleration, fixedDelta));

  const engine::BezierPath* path = MapManager::getCurrentPath();
  if (!path) return;
  const glm::vec3 onRoad = path->closestPoint(position);
  // The road width is measured as a straight distance from the nearest path point, so height off
  // the path counts as well as sideways drift.
  if (glm::distance(position, onRoad) > MapManager::getCurrentRoadWidth()) Restart();
}

void Car::update(float deltaTime) {
  steering = motion::smoothSteering(steering, inputValue, deltaTime);

  const glm::vec3 velocity = rigidbody ? rigidbody->velocity() : glm::vec3(0.0f);
  const float speed = glm::length(velocity);
  // A pause holds the lens where it is. After endLevel `paused` is still false, so the lens eases
  // back to 60 degrees as the car slows.
  if (!paused && cam) {
    const float target = motion::lensTarget(speed, currentLimits());
    cam->fieldOfView = motion::easeTowards(cam->fieldOfView, target, deltaTime);
  }
  updateWheels(speed);

  // The measure is a cosine: 0.9 is about 26 degrees between facing and motion, the same point at
  // which tireVolume starts to rise above silence.
  const float slide = motion::slideMeasure(transform().forward(), velocity);
  for (auto* track : TireTracks)
    if (track) track->emitting = slide <= 0.9f && !levelEnded;
  updateSound(speed, slide, deltaTime);
}

void Car::updateWheels(float speed) {
  for (std::size_t i = 0; i < wheels.size() && i < 4; ++i) {
    engine::Transform* wheel = wheels[i];
    if (!wheel) continue;
    // The front pair steers through the parent pivot, leaving the wheel's own rotation to the spin
    // alone. Steering 0.5 with a maximum of 30 turns the pivot 15 degrees.
    if (i < 2 && wheel->parent()) wheel->parent()->setLocalEulerAngles({0, steering * wheelsMaxAngle, 0});
    // Per frame, not per second: the wheels were tuned that way.
    wheel->rotateLocal({1, 0, 0}, speed * torque);
  }
}

void Car::updateSound(float speed, float slide, float deltaTime) {
  if (engineAudio) {
    const float target = levelEnded ? 0.0f : 1.0f;
    // The largest volume change this frame, which makes the fade linear: a frame of 0.03 s moves
    // it by 0.05, so a full fade takes 20 such frames.
    const float step = deltaTime / kEngineFadeSeconds;
    engineAudio->volume =
        std::clamp(engineAudio->volume + std::clamp(target - engineAudio->volume, -step, step), 0.0f, 1.0f);
  }
  // Stays 0 when paused or ended, which silences the tires; a pause also leaves the engine pitch
  // untouched.
  float volume = 0.0f;
  if (levelEnded) {
    if (engineAudio) engineAudio->pitch = motion::easeTowards(engineAudio->pitch, 1.0f, deltaTime);
  } else if (!paused) {
    if (engineAudio) {
      // With limits 10 and 30, speed 20 and an initial pitch of 1, the target is 1.5.
      const float target = motion::enginePitchTarget(initialEnginePitch, speed, currentLimits());
      engineAudio->pitch = motion::easeTowards(engineAudio->pitch, target, deltaTime);
    }
    volume = motion::tireVolume(slide);
  }
  if (tireAudio) tireAudio->volume = volume;
}

void Car::Restart() {
  for (auto* track : TireTracks) {
    if (!track) continue;
    track->emitting = false;
    track->clear();
  }
  if (spawnPoint) transform().setPositionAndRotation(spawnPoint->position(), spawnPoint->rotation());
  // Taken after the move, so the car sets off along the spawn point's direction. The body is known
  // to exist: fixedUpdate returns early without one.
  rigidbody->setVelocity(transform().forward() * 5.0f);
  steering = 0.0f;
  clearTrails();
  MapManager::failed();
  if (despawnAudio) {
    despawnAudio->pitch = scene().random().range(0.95f, 1.05f);
    despawnAudio->play();
  }
}

void Car::freeze() {
  // Adds to the stored constraints instead of replacing them, so locks the body started with stay
  // in force.
  if (rigidbody) rigidbody->setConstraints(constraints | kFreezeHorizontal);
}

void Car::setTrailsEmitting(bool emitting) {
  if (leftTrail) leftTrail->emitting = emitting;
  if (RightTrail) RightTrail->emitting = emitting;
}

void Car::clearTrails() {
  if (leftTrail) leftTrail->clear();
  if (RightTrail) RightTrail->clear();
}

void Car::traceRunState() {
  const char* state = paused ? (levelEnded ? "menu" : "paused") : (levelEnded ? "level ended" : "running");
  // Compares pointers, not text, which works because `state` comes from the same literals on each
  // call.
  if (tracedState_ == state) return;
  tracedState_ = state;
  if (engine::Trace* trace = scene().services().trace) trace->write("car", {{"state", state}});
}

void Car::pauseGame() {
  Car* car = instance;
  // A second pause must not get through, or it would overwrite the stored velocity with that of
  // the frozen car.
  if (!car || car->levelEnded || car->paused) return;
  car->pauseVelocity = car->rigidbody ? car->rigidbody->velocity() : glm::vec3(0.0f);
  car->paused = true;
  car->freeze();
  if (car->engineAudio) car->engineAudio->stop();
  car->traceRunState();
}

void Car::resumeGame() {
  Car* car = instance;
  if (!car || car->levelEnded) return;
  car->paused = false;
  if (car->rigidbody) {
    car->rigidbody->setConstraints(car->constraints);
    car->rigidbody->setVelocity(car->pauseVelocity);
  }
  if (car->engineAudio) car->engineAudio->play();
  car->traceRunState();
}

void Car::setNextLevelPos(engine::Transform* point) {
  Car* car = instance;
  if (!car || !point) return;
  // Restart reads this pointer later, so the point has to outlive its use as the spawn point.
  car->spawnPoint = point;
  car->transform().setPositionAndRotation(point->position(), point->rotation());
  car->clearTrails();
}

void Car::startLevel() {
  Car* car = instance;
  if (!car) return;
  // Both flags are cleared before the checks below, because pauseGame returns at once while either
  // is set.
  car->levelEnded = false;
  car->paused = false;
  car->steering = 0.0f;
  car->setTrailsEmitting(true);
  if (car->rigidbody) car->rigidbody->setConstraints(car->constraints);
  if (MapManager::getCurrentLevelIndex() == 0 && !MapManager::hardmode)
    FlowView::calls().openTuto();
  else if (FlowView::calls().holdsTheRun())
    pauseGame();  // opened while the level was still coming in
  car->traceRunState();
}

void Car::startMenu() {
  Car* car = instance;
  if (!car) return;
  car->steering = 0.0f;
  // Both flags together mean the menu; resumeGame refuses while this one is set, so startLevel is
  // the way out.
  car->levelEnded = true;
  car->paused = true;
  car->setTrailsEmitting(false);
  car->freeze();
  car->traceRunState();
}

void Car::endLevel() {
  Car* car = instance;
  if (!car) return;
  car->steering = 0.0f;
  // Stops fixedUpdate from driving, which would otherwise lift the speed back to the level's
  // minimum against slowcar.
  car->levelEnded = true;
  car->startRoutine(car->slowcar());
  car->freeze();
  car->traceRunState();
}

// Brings the car to rest after the portal: a share of the velocity goes
// every frame until the physics reports it standing still.
engine::Routine Car::slowcar() {
  while (rigidbody && rigidbody->speed() > 0.0f) {
    const glm::vec3 v = rigidbody->velocity();
    // At 0.02 s a frame takes 6% of the velocity; a frame of a third of a second or longer takes
    // all of it.
    const float share = std::clamp(3.0f * scene().time().deltaTime, 0.0f, 1.0f);
    rigidbody->setVelocity(v + (glm::vec3(0.0f) - v) * share);
    co_await engine::nextFrame();
  }
}

void Car::onTriggerEnter(engine::Collider& other) {
  if (other.compareTag("Portal") && !levelEnded) {
    endLevel();
    MapManager::EndLevel();
  } else if (other.compareTag("DataCube")) {
    // The tagged collider sits on a child object, and the cube component is looked up on its
    // parent.
    engine::GameObject* holder = other.gameObject().parent();
    if (auto* cube = holder ? holder->getComponent<DataCube>() : nullptr) cube->collect();
  }
}

}  // namespace game
