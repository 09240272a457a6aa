// The game's input: the actions it listens to, their built-in bindings (the
// shipped assets/input/bindings.json holds the same set; the built-in one
// stands in when that file cannot be used), and the scene's input
// configuration for the car, which binds the steering, press, pointer and
// touch-position actions to the car's handlers. A scene without input
// (headless, tests) simply has nothing to call.
// The handlers themselves are the car's (Car.h, CarSteering.cpp).
#pragma once

#include "engine/input/InputBindings.h"
#include "engine/scene/Component.h"

#include <filesystem>
#include <vector>

namespace game {

// The action names, as the bindings file spells them.
namespace actions {
inline constexpr const char* kSteer = "steer";                  // Value, Float: Car::setSteeringInput
inline constexpr const char* kPress = "press";                  // Button, Float: Car::isTouching
inline constexpr const char* kPointer = "pointer";              // PassThrough, Vector2: Car::setMousePos
inline constexpr const char* kTouchPosition = "touchPosition";  // Value, Vector2: Car::setTouchPos
inline constexpr const char* kPause = "pause";                  // Button, Float: for the pause screen
}  // namespace actions

//   steer:          A/D, Left/Right, gamepad left stick x (dead zone 0.2), d-pad left/right
//   press:          left mouse button
//   pointer:        mouse position
//   touchPosition:  position of the most recent finger still down
//   pause:          Escape, gamepad Start
engine::InputBindings defaultInputBindings();

// assets/input/bindings.json under `assetsDir`; the built-in set after one
// error line when the file cannot be used.
engine::InputBindings loadInputBindings(const std::filesystem::path& assetsDir);

class CarControls : public engine::Component {
 protected:
  void awake() override;
  void onDestroy() override;

 private:
  std::vector<int> subscriptions_;
};

}  // namespace game
