// The car's steering input handlers: every source writes inputValue, the
// last write wins. Pointer and touch steer digitally by screen half.
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/Car.h"

#include <algorithm>
#include <cstdio>

namespace game {

float Car::halfMapping(float x, int screenWidth) {
  const int half = screenWidth / 2;
  // At a width of 801 the half is 400: x 399.5 gives -1 and x 400 gives +1.
  return x < static_cast<float>(half) ? -1.0f : 1.0f;
}

// Not held back by a pause or the level's end, unlike the position handlers.
void Car::setSteeringInput(const engine::InputCallbackContext& context) { inputValue = context.readFloat(); }

// The press only opens the gate for setMousePos; steering starts with the next pointer event, and
// the release centres it.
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
  engine::Log::info(line);
  // Any other phase, such as the touch being canceled, centres the steering.
  if (context.performed() || context.started())
    inputValue = halfMapping(position.x, scene().services().screen.width);
  else
    inputValue = 0.0f;
}

void Car::fingerDown(const engine::Finger& finger) {
  // Goes to the front before fingerMove runs, so the newest finger decides the side.
  fingers.insert(fingers.begin(), finger);
  fingerMove(finger);
}

void Car::fingerMove(const engine::Finger& finger) {
  // The list keeps each finger's latest position, whoever decides.
  for (auto& known : fingers)
    if (known.id == finger.id) known.screenPosition = finger.screenPosition;
  // Checked after the positions are stored, so they stay current during a pause.
  if (positionSteeringBlocked() || fingers.empty()) return;
  inputValue = halfMapping(fingers.front().screenPosition.x, scene().services().screen.width);
}

void Car::fingerUp(const engine::Finger& finger) {
  fingers.erase(std::remove(fingers.begin(), fingers.end(), finger), fingers.end());
  // A remaining finger takes over from its stored position without having to move; with none left
  // the steering centres, even while paused.
  if (!fingers.empty())
    fingerMove(fingers.front());
  else
    inputValue = 0.0f;
}

}  // namespace game
