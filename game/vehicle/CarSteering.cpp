// Car's steering input (declared in Car.h), in one place:
//   [handlers]   the device handlers the scene's bindings call: every one
//                writes the car's one input through setInput, and the last
//                write wins; pointer and touch steer digitally by screen half
//   [fingers]    the finger subscriptions the car makes when it wakes
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/Car.h"

#include <algorithm>
#include <cstdio>

namespace game {

// [handlers] -----------------------------------------------------------------

float Car::halfMapping(float x, int screenWidth) {
  const int half = screenWidth / 2;
  return x < static_cast<float>(half) ? -1.0f : 1.0f;
}

void Car::setInput(const CarInput& input) {
  inputValue = input.steer;
}

void Car::setSteering(float value) {
  if (instance) instance->steering = value;
}

void Car::setSteeringInput(const engine::InputCallbackContext& context) {
  setInput({context.readFloat()});
}

void Car::isTouching(const engine::InputCallbackContext& context) {
  if (context.started()) {
    touching = true;
  } else if (context.canceled()) {
    touching = false;
    setInput({0.0f});
  }
}

void Car::setMousePos(const engine::InputCallbackContext& context) {
  if (!touching || positionSteeringBlocked()) return;
  setInput({halfMapping(context.readVector2().x, scene().services().screen.width)});
}

void Car::setTouchPos(const engine::InputCallbackContext& context) {
  if (positionSteeringBlocked()) return;
  const glm::vec2 position = context.readVector2();
  char line[64];
  std::snprintf(line, sizeof line, "Touch at (%.1f, %.1f)", position.x, position.y);
  engine::Log::debug(line);  // for the trace: one a touch is no player's business
  if (context.performed() || context.started())
    setInput({halfMapping(position.x, scene().services().screen.width)});
  else
    setInput({0.0f});
}

void Car::fingerDown(const engine::Finger& finger) {
  fingers.insert(fingers.begin(), finger);
  fingerMove(finger);
}

void Car::fingerMove(const engine::Finger& finger) {
  // The list keeps each finger's latest position, whoever decides.
  for (auto& known : fingers)
    if (known.id == finger.id) known.screenPosition = finger.screenPosition;
  if (positionSteeringBlocked() || fingers.empty()) return;
  setInput({halfMapping(fingers.front().screenPosition.x, scene().services().screen.width)});
}

void Car::fingerUp(const engine::Finger& finger) {
  fingers.erase(std::remove(fingers.begin(), fingers.end(), finger), fingers.end());
  if (!fingers.empty())
    fingerMove(fingers.front());
  else
    setInput({0.0f});
}

// [fingers] ------------------------------------------------------------------

// Down, move, up, in that order, for the life of the car.
void Car::subscribeFingers() {
  engine::InputSystem* input = scene().services().input;
  if (!input) return;
  input->enableTouchTracking();
  fingerSubscriptions_ = {input->onFingerDown([this](const engine::Finger& f) { fingerDown(f); }),
                          input->onFingerMove([this](const engine::Finger& f) { fingerMove(f); }),
                          input->onFingerUp([this](const engine::Finger& f) { fingerUp(f); })};
}

void Car::unsubscribeFingers() {
  if (engine::InputSystem* input = scene().services().input)
    for (int id : fingerSubscriptions_) input->unsubscribe(id);
  fingerSubscriptions_.clear();
}

}  // namespace game
