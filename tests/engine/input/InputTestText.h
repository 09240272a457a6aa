// Readable one-line descriptions of action callbacks and input events, so test tables read as
// the sequence a player would cause: "steer Started 1", "TouchDown 42 (640,180)".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/input/ControlPaths.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTypes.h"

namespace engine::testing {

// Turns input events and action callbacks into short strings, and checks scripted input against
// them. number(), point() and phaseName() make the pieces, and the two describe() overloads join
// them into a line. An ActionRecorder subscribes to the named actions and stores a line per
// callback; runSteps() feeds events to the InputSystem and compares the lines each one caused with
// those its step expects.
inline std::string number(float value) {
  char text[32];
  // %g drops trailing zeros and rounds to six significant digits, so 1.0f reads "1" and 0.1f reads
  // "0.1", not the longer value it has as a double.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

inline std::string point(glm::vec2 p) {
  return "(" + number(p.x) + "," + number(p.y) + ")";
}

inline const char* phaseName(InputPhase phase) {
  switch (phase) {
    case InputPhase::Disabled:
      return "Disabled";
    case InputPhase::Waiting:
      return "Waiting";
    case InputPhase::Started:
      return "Started";
    case InputPhase::Performed:
      return "Performed";
    case InputPhase::Canceled:
      return "Canceled";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // warn when a new phase lacks its name.
  return "?";
}

// std::visit needs a call that accepts each alternative of InputEvent, so an event type added
// without an overload here stops the build instead of printing nothing.
struct EventText {
  std::string operator()(const KeyDown& e) const { return "KeyDown " + controlPath(e.key); }
  std::string operator()(const KeyUp& e) const { return "KeyUp " + controlPath(e.key); }
  std::string operator()(const MouseButtonDown& e) const {
    return "MouseButtonDown " + controlPath(e.button) + " " + point(e.position);
  }
  std::string operator()(const MouseButtonUp& e) const {
    return "MouseButtonUp " + controlPath(e.button) + " " + point(e.position);
  }
  std::string operator()(const MouseMove& e) const { return "MouseMove " + point(e.position); }
  std::string operator()(const MouseWheel& e) const {
    return "MouseWheel " + point(e.position) + " " + std::to_string(e.notches);
  }
  std::string operator()(const TouchDown& e) const {
    return "TouchDown " + std::to_string(e.fingerId) + " " + point(e.position);
  }
  std::string operator()(const TouchMove& e) const {
    return "TouchMove " + std::to_string(e.fingerId) + " " + point(e.position);
  }
  std::string operator()(const TouchUp& e) const {
    return "TouchUp " + std::to_string(e.fingerId) + " " + point(e.position);
  }
  std::string operator()(const GamepadConnected& e) const {
    return "GamepadConnected " + std::to_string(e.deviceId) + " " + e.name;
  }
  std::string operator()(const GamepadDisconnected& e) const {
    return "GamepadDisconnected " + std::to_string(e.deviceId);
  }
  std::string operator()(const GamepadAxisMoved& e) const {
    return "GamepadAxisMoved " + std::to_string(e.deviceId) + " " + controlPath(e.axis) + " " +
           number(e.value);
  }
  std::string operator()(const GamepadButtonDown& e) const {
    return "GamepadButtonDown " + std::to_string(e.deviceId) + " " + controlPath(e.button);
  }
  std::string operator()(const GamepadButtonUp& e) const {
    return "GamepadButtonUp " + std::to_string(e.deviceId) + " " + controlPath(e.button);
  }
};

inline std::string describe(const InputEvent& event) {
  return std::visit(EventText{}, event);
}

// Float actions show their float, vector2 actions their position.
inline std::string describe(const InputCallbackContext& c, bool vector2) {
  // The caller says which value to show, because the text of a callback alone would not tell which
  // of the two the action uses.
  return c.action + " " + phaseName(c.phase) + " " + (vector2 ? point(c.vector2Value) : number(c.floatValue));
}

// Writes down every callback of the named actions, in the order they arrive.
class ActionRecorder {
 public:
  // The callbacks hold this recorder's address, so it must not be copied or moved in their place,
  // and it has to live as long as the input may still call them.
  explicit ActionRecorder(InputSystem& input, const std::vector<std::string>& actions) {
    for (const std::string& action : actions) {
      // Looked up once, at subscription. A name absent from the bindings stays false and would be
      // shown as a float.
      bool vector2 = false;
      for (const InputAction& a : input.bindings().actions)
        if (a.name == action) vector2 = a.valueType == ActionValueType::Vector2;
      input.subscribe(
          action, [this, vector2](const InputCallbackContext& c) { calls.push_back(describe(c, vector2)); });
    }
  }

  // The calls since the last take().
  std::vector<std::string> take() {
    std::vector<std::string> out;
    // The swap hands over the lines and leaves calls empty, so the next take() starts from
    // nothing.
    out.swap(calls);
    return out;
  }

  std::vector<std::string> calls;
};

// One player action and the callbacks it must cause, in order.
struct Step {
  InputEvent event;
  // Empty means that the event must cause no callback at all, which is checked like any other
  // list.
  std::vector<std::string> expected;
};

// Only callbacks that arrive before handle() returns count for a step. Lines recorded before the
// first step are not cleared and would show up in its comparison, so call take() first if earlier
// input has caused some.
inline void runSteps(InputSystem& input, ActionRecorder& recorder, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    input.handle(steps[i].event);
    // A mismatch is reported without stopping, so the later steps still run and show how far the
    // sequence strays.
    EXPECT_EQ(recorder.take(), steps[i].expected)
        << "after step " << i + 1 << ": " << describe(steps[i].event);
  }
}

}  // namespace engine::testing
