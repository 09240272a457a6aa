// Input actions and the controls bound to them, as plain data, read from a bindings file (see
// BindingsFile.h) or built in code. Which actions exist is the game's business: the engine
// knows none of them.
// Depends on engine/input/InputEvent.h.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// How an action turns control changes into callbacks:
//   Value:       started (then performed) when it leaves rest, performed on each change while
//                actuated, canceled when it comes back to rest.
//   Button:      started then performed on press, canceled on release.
//   PassThrough: performed on every change of a bound control; never started or canceled.
enum class ActionKind { Value, Button, PassThrough };

enum class ActionValueType { Float, Vector2 };

// Vector2 controls, in pixels from the left/top edge.
struct MousePosition {
  bool operator==(const MousePosition&) const = default;
};
// The first finger down while no other was; it stays primary until it lifts.
struct PrimaryTouchPosition {
  bool operator==(const PrimaryTouchPosition&) const = default;
};
// The most recent finger still down: a new finger takes over at once, and when it lifts the
// one before it does.
struct LatestTouchPosition {
  bool operator==(const LatestTouchPosition&) const = default;
};

// One control of one device kind; a gamepad control reads every connected pad and keeps the
// reading of largest magnitude.
using Control = std::variant<Key, MouseButton, GamepadButton, GamepadAxis, MousePosition,
                             PrimaryTouchPosition, LatestTouchPosition>;

bool isVector2Control(const Control& control);

struct ControlBinding {
  Control control;
  // Readings below it count as rest; the rest of the range is stretched so full tilt is still 1.
  float deadZone = 0.0f;

  bool operator==(const ControlBinding&) const = default;
};

// Two float controls read as one axis: positive minus negative, so both held gives rest.
struct AxisComposite {
  Control negative;
  Control positive;

  bool operator==(const AxisComposite&) const = default;
};

using Binding = std::variant<ControlBinding, AxisComposite>;

struct InputAction {
  std::string name;
  ActionKind kind = ActionKind::Value;
  ActionValueType valueType = ActionValueType::Float;
  // When several actuate at once the reading of largest magnitude wins; on a tie the one listed
  // first.
  std::vector<Binding> bindings;

  bool operator==(const InputAction&) const = default;
};

struct InputBindings {
  std::vector<InputAction> actions;

  bool operator==(const InputBindings&) const = default;
};

// Empty when the bindings can be used; otherwise the first fault, e.g.
// "action 'move' binding 3: dead zone 1.5 is outside 0..1".
std::string validateBindings(const InputBindings& bindings);

}  // namespace engine
