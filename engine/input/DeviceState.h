// What the keyboard, mouse, touch screen and gamepads are doing now, as the events so far left
// them, and the reading of any one control. The InputSystem turns readings into action phases.
// Depends on engine/input/InputBindings.h.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"

namespace engine {

class DeviceState {
 public:
  void apply(const InputEvent& event);

  // Keys and buttons read 1 held, 0 not; axes their raw value. A gamepad control reads the pad
  // pushed furthest, so a second pad left on the sofa does not hold the first one back.
  float readFloat(const Control& control) const;
  // Nothing while the control has no position: no finger down, or the mouse never seen.
  std::optional<glm::vec2> readVector2(const Control& control) const;

  // Null for a pad that is not connected.
  const std::string* gamepadName(int deviceId) const;

 private:
  struct Gamepad {
    std::string name;
    std::array<float, static_cast<size_t>(GamepadAxis::RightTrigger) + 1> axes{};
    std::set<GamepadButton> buttons;
  };

  struct Touch {
    int64_t fingerId;
    glm::vec2 position;
  };

  // Null for a pad not connected: its late or stray events must not bring it back unannounced.
  Gamepad* connectedGamepad(int deviceId);
  std::vector<Touch>::iterator findTouch(int64_t fingerId);

  void on(const KeyDown& e) { keys_.insert(e.key); }
  void on(const KeyUp& e) { keys_.erase(e.key); }
  void on(const MouseButtonDown& e);
  void on(const MouseButtonUp& e);
  void on(const MouseMove& e) { mousePosition_ = e.position; }
  void on(const MouseWheel& e) { mousePosition_ = e.position; }
  void on(const TouchDown& e);
  void on(const TouchMove& e);
  void on(const TouchUp& e);
  void on(const GamepadConnected& e) { gamepads_[e.deviceId].name = e.name; }
  void on(const GamepadDisconnected& e) { gamepads_.erase(e.deviceId); }
  void on(const GamepadAxisMoved& e);
  void on(const GamepadButtonDown& e);
  void on(const GamepadButtonUp& e);

  std::set<Key> keys_;
  std::set<MouseButton> mouseButtons_;
  std::optional<glm::vec2> mousePosition_;
  std::optional<int64_t> primaryFinger_;
  glm::vec2 primaryPosition_{0.0f};
  std::vector<Touch> touches_;       // every finger down, in the order they touched
  std::map<int, Gamepad> gamepads_;  // ordered by id so ties between pads always go the same way
};

}  // namespace engine
