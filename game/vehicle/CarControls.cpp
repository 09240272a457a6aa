#include "game/vehicle/CarControls.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/input/InputSystem.h"
#include "game/vehicle/Car.h"

namespace game {

void CarControls::awake() {
  engine::InputSystem* input = scene().services().input;
  Car* car = gameObject().getComponent<Car>();
  if (!input || !car) return;
  const std::pair<const char*, void (Car::*)(const engine::InputCallbackContext&)> bindings[] = {
      {"steer", &Car::setSteeringInput},
      {"press", &Car::isTouching},
      {"pointer", &Car::setMousePos},
      {"touchPosition", &Car::setTouchPos},
  };
  for (const auto& [action, handler] : bindings)
    subscriptions_.push_back(input->subscribe(
        action, [car, handler = handler](const engine::InputCallbackContext& context) { (car->*handler)(context); }));
}

void CarControls::onDestroy() {
  if (engine::InputSystem* input = scene().services().input)
    for (int id : subscriptions_) input->unsubscribe(id);
  subscriptions_.clear();
}

}  // namespace game
