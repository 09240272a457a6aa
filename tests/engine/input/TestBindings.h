// The bindings the input tests run on: one action of each kind and value type, on every kind
// of control, named as a driving game would name them.
//   steer (Value, float):            A/D, Left/Right, gamepad left stick x (dead zone 0.2), d-pad
//   press (Button, float):           left mouse button
//   pointer (PassThrough, vector2):  mouse position
//   touchPosition (Value, vector2):  primary touch position
//   latestTouch (Value, vector2):    most recent touch still down
//   pause (Button, float):           Escape, gamepad Start
#pragma once

#include "engine/input/InputBindings.h"

namespace engine::testing {

inline InputBindings testBindings() {
  InputBindings bindings;
  bindings.actions = {
      {"steer",
       ActionKind::Value,
       ActionValueType::Float,
       {AxisComposite{Key::A, Key::D}, AxisComposite{Key::Left, Key::Right},
        ControlBinding{GamepadAxis::LeftX, 0.2f},
        AxisComposite{GamepadButton::DpadLeft, GamepadButton::DpadRight}}},
      {"press", ActionKind::Button, ActionValueType::Float, {ControlBinding{MouseButton::Left}}},
      {"pointer", ActionKind::PassThrough, ActionValueType::Vector2, {ControlBinding{MousePosition{}}}},
      {"touchPosition",
       ActionKind::Value,
       ActionValueType::Vector2,
       {ControlBinding{PrimaryTouchPosition{}}}},
      {"latestTouch", ActionKind::Value, ActionValueType::Vector2, {ControlBinding{LatestTouchPosition{}}}},
      {"pause",
       ActionKind::Button,
       ActionValueType::Float,
       {ControlBinding{Key::Escape}, ControlBinding{GamepadButton::Start}}},
  };
  return bindings;
}

}  // namespace engine::testing
