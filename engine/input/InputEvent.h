// Input as the platform layer hands it to the InputSystem: keys, mouse, touch and gamepads in
// pixels and -1..1 values, with no platform types, so tests and other platforms can make them.
// Depends on glm only.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

// Keys by their position on a US layout, so WASD-style bindings sit in the same place on any
// layout.
enum class Key {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Left,
  Right,
  Up,
  Down,
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

enum class MouseButton { Left, Middle, Right };

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// Face buttons by position (South is A on an Xbox pad, Cross on a PlayStation pad).
enum class GamepadButton {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};

struct KeyDown {
  Key key;
};
struct KeyUp {
  Key key;
};

// Button events carry the pointer position so a click with no motion before it still says
// where it landed.
struct MouseButtonDown {
  MouseButton button;
  glm::vec2 position{0.0f};
};
struct MouseButtonUp {
  MouseButton button;
  glm::vec2 position{0.0f};
};
struct MouseMove {
  glm::vec2 position{0.0f};
};
// The wheel turned with the pointer at `position`: `notches` positive towards
// the player (down a page), negative away; fractions from smooth wheels and
// touchpads.
struct MouseWheel {
  glm::vec2 position{0.0f};
  float notches = 0.0f;
};

// Positions in pixels from the left/top edge of the screen.
struct TouchDown {
  int64_t fingerId = 0;
  glm::vec2 position{0.0f};
};
struct TouchMove {
  int64_t fingerId = 0;
  glm::vec2 position{0.0f};
};
struct TouchUp {
  int64_t fingerId = 0;
  glm::vec2 position{0.0f};
};

// deviceId stays the same from connection to disconnection; axis and button events from a pad
// not connected are ignored.
struct GamepadConnected {
  int deviceId = 0;
  std::string name;
};
struct GamepadDisconnected {
  int deviceId = 0;
};
// Sticks -1..1 (left/up negative); triggers 0..1.
struct GamepadAxisMoved {
  int deviceId = 0;
  GamepadAxis axis;
  float value = 0.0f;
};
struct GamepadButtonDown {
  int deviceId = 0;
  GamepadButton button;
};
struct GamepadButtonUp {
  int deviceId = 0;
  GamepadButton button;
};

using InputEvent = std::variant<KeyDown, KeyUp, MouseButtonDown, MouseButtonUp, MouseMove, MouseWheel,
                                TouchDown, TouchMove, TouchUp, GamepadConnected, GamepadDisconnected,
                                GamepadAxisMoved, GamepadButtonDown, GamepadButtonUp>;

}  // namespace engine
