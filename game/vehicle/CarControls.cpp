// All of the car's input handling, in one place:
//   [actions]    the game's built-in bindings and the bindings file
//   [handlers]   Car's steering handlers (declared in Car.h): every source
//                writes inputValue and the last write wins; pointer and touch
//                steer digitally by screen half
//   [fingers]    the finger subscriptions the car makes when it wakes
//   [bindings]   CarControls: the scene's actions bound to the handlers
#include "game/vehicle/CarControls.h"

#include "engine/core/Log.h"
#include "engine/input/BindingsFile.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/Car.h"

#include <algorithm>
#include <cstdio>

namespace game {

// [actions] ------------------------------------------------------------------

engine::InputBindings defaultInputBindings() {
  using namespace engine;
  // A stick at rest rarely reads exactly 0; 0.2 keeps a worn pad from steering on its own.
  constexpr float stickDeadZone = 0.2f;
  InputBindings bindings;
  bindings.actions = {
      {actions::kSteer,
       ActionKind::Value,
       ActionValueType::Float,
       {AxisComposite{Key::A, Key::D}, AxisComposite{Key::Left, Key::Right},
        ControlBinding{GamepadAxis::LeftX, stickDeadZone},
        AxisComposite{GamepadButton::DpadLeft, GamepadButton::DpadRight}}},
      {actions::kPress, ActionKind::Button, ActionValueType::Float, {ControlBinding{MouseButton::Left}}},
      {actions::kPointer,
       ActionKind::PassThrough,
       ActionValueType::Vector2,
       {ControlBinding{MousePosition{}}}},
      // The most recent finger, as for the finger handlers: with two thumbs down the newer one
      // decides, and when it lifts the other takes over at once.
      {actions::kTouchPosition,
       ActionKind::Value,
       ActionValueType::Vector2,
       {ControlBinding{LatestTouchPosition{}}}},
      {actions::kPause,
       ActionKind::Button,
       ActionValueType::Float,
       {ControlBinding{Key::Escape}, ControlBinding{GamepadButton::Start}}},
  };
  return bindings;
}

engine::InputBindings loadInputBindings(const std::filesystem::path& assetsDir) {
  return engine::loadBindingsFile(assetsDir / "input" / "bindings.json", defaultInputBindings());
}

// [handlers] -----------------------------------------------------------------

float Car::halfMapping(float x, int screenWidth) {
  const int half = screenWidth / 2;
  return x < static_cast<float>(half) ? -1.0f : 1.0f;
}

void Car::setSteering(float value) {
  if (instance) instance->steering = value;
}

void Car::setSteeringInput(const engine::InputCallbackContext& context) {
  inputValue = context.readFloat();
}

void Car::isTouching(const engine::InputCallbackContext& context) {
  if (context.started()) {
    touching = true;
  } else if (context.canceled()) {
    touching = false;
    inputValue = 0.0f;
  }
}

void Car::setMousePos(const engine::InputCallbackContext& context) {
  if (!touching || positionSteeringBlocked()) return;
  inputValue = halfMapping(context.readVector2().x, scene().services().screen.width);
}

void Car::setTouchPos(const engine::InputCallbackContext& context) {
  if (positionSteeringBlocked()) return;
  const glm::vec2 position = context.readVector2();
  char line[64];
  std::snprintf(line, sizeof line, "Touch at (%.1f, %.1f)", position.x, position.y);
  engine::Log::debug(line);  // for the trace: one a touch is no player's business
  if (context.performed() || context.started())
    inputValue = halfMapping(position.x, scene().services().screen.width);
  else
    inputValue = 0.0f;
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
  inputValue = halfMapping(fingers.front().screenPosition.x, scene().services().screen.width);
}

void Car::fingerUp(const engine::Finger& finger) {
  fingers.erase(std::remove(fingers.begin(), fingers.end(), finger), fingers.end());
  if (!fingers.empty())
    fingerMove(fingers.front());
  else
    inputValue = 0.0f;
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

// [bindings] -----------------------------------------------------------------

void CarControls::awake() {
  engine::InputSystem* input = scene().services().input;
  Car* car = gameObject().getComponent<Car>();
  if (!input || !car) return;
  const std::pair<const char*, void (Car::*)(const engine::InputCallbackContext&)> bindings[] = {
      {actions::kSteer, &Car::setSteeringInput},
      {actions::kPress, &Car::isTouching},
      {actions::kPointer, &Car::setMousePos},
      {actions::kTouchPosition, &Car::setTouchPos},
  };
  for (const auto& [action, handler] : bindings)
    subscriptions_.push_back(input->subscribe(
        action,
        [car, handler = handler](const engine::InputCallbackContext& context) { (car->*handler)(context); }));
}

void CarControls::onDestroy() {
  if (engine::InputSystem* input = scene().services().input)
    for (int id : subscriptions_) input->unsubscribe(id);
  subscriptions_.clear();
}

}  // namespace game
