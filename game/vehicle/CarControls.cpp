// The game's input actions and the scene's bindings of them to the car:
//   [actions]    the game's built-in bindings and the bindings file
//   [bindings]   CarControls: the scene's actions bound to the car's handlers
//                (which CarSteering.cpp implements)
#include "game/vehicle/CarControls.h"

#include "engine/input/BindingsFile.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/Car.h"

#include <utility>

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
