// The player's car: drives forward by itself, turns by the smoothed
// steering, keeps between the level's speeds and respawns when it leaves the
// road (physics step); smooths the input and drives the lens, wheels, tracks
// and sounds (frame). The run-state operations switch it between running,
// paused, level ended and menu.
//
// Steering has one path: every source (the device handlers below, which the
// scripted input reaches through the same input system, and the autopilot)
// writes one CarInput through setInput; the car smooths it into `steering`
// every frame and turns by `steering` in each physics step. The steering
// meter reads `steering` from the screens' side; the car does not push it.
//
// Car is written in two files: Car.cpp holds the driving, the run states and
// the contacts; CarSteering.cpp its input (setInput, the steering handlers,
// setSteering, halfMapping and the finger subscriptions). The game's input
// actions and the bindings that call the handlers are in CarControls.h.
#pragma once

#include "engine/input/InputTypes.h"
#include "engine/scene/Component.h"
#include "game/vehicle/CarInput.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class RigidBody;
class TrailEffect;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class Car : public engine::Component {
 public:
  static Car* instance;

  // Authored.
  float rotationSpeed = 1.0f;    // degrees per second at full steering
  float carAcceleration = 1.0f;  // units per second squared
  engine::VirtualCamera* cam = nullptr;
  engine::TrailEffect* leftTrail = nullptr;
  engine::TrailEffect* RightTrail = nullptr;
  std::vector<engine::TrailEffect*> TireTracks;
  std::vector<engine::Transform*> wheels;  // 0 and 1 front, each under a steering pivot
  float wheelsMaxAngle = 30.0f;
  float torque = 1.0f;  // wheel spin, degrees per frame per unit of speed
  engine::AudioSource* despawnAudio = nullptr;
  engine::AudioSource* engineAudio = nullptr;
  engine::AudioSource* tireAudio = nullptr;

  float inputValue = 0.0f;  // the steer of the last CarInput written
  float steering = 0.0f;
  bool touching = false;
  std::vector<engine::Finger> fingers;  // most recent first
  float initialEnginePitch = 1.0f;
  glm::vec3 pauseVelocity{0.0f};
  bool paused = false;
  engine::RigidBody* rigidbody = nullptr;
  uint32_t constraints = 0;
  bool levelEnded = false;
  engine::Transform* spawnPoint = nullptr;

  // The one way in for steering input, from every source.
  void setInput(const CarInput& input);

  static void setSteering(float steering);

  // Input handlers: the first four bound to the input actions by the scene
  // (CarControls), the finger ones subscribed when the car wakes.
  void setSteeringInput(const engine::InputCallbackContext& context);
  void isTouching(const engine::InputCallbackContext& context);
  void setMousePos(const engine::InputCallbackContext& context);
  void setTouchPos(const engine::InputCallbackContext& context);
  void fingerDown(const engine::Finger& finger);
  void fingerMove(const engine::Finger& finger);
  void fingerUp(const engine::Finger& finger);

  // -1 on the left half of the screen, +1 on the right half (the middle
  // column steers right).
  static float halfMapping(float x, int screenWidth);

  static void pauseGame();
  static void resumeGame();
  static void setNextLevelPos(engine::Transform* spawnPoint);
  // Starts a run. It starts paused when the tutorial opens (the first level
  // in normal mode) or when the pause or the skip offer came up while the
  // level was still coming in.
  static void startLevel();
  static void startMenu();
  static void endLevel();

 protected:
  void awake() override;
  void start() override { traceRunState(); }
  void fixedUpdate(float fixedDelta) override;
  void update(float deltaTime) override;
  void onTriggerEnter(engine::Collider& other) override;
  void onDestroy() override;

 private:
  void Restart();
  void subscribeFingers();
  void unsubscribeFingers();
  bool positionSteeringBlocked() const { return paused || levelEnded; }
  void freeze();
  void setTrailsEmitting(bool emitting);
  void clearTrails();
  void updateWheels(float speed);
  void updateSound(float speed, float slide, float deltaTime);
  engine::Routine slowcar();
  // A "car" line in the trace each time the run state changes.
  void traceRunState();
  const char* tracedState_ = nullptr;

  std::vector<int> fingerSubscriptions_;
};

}  // namespace game
