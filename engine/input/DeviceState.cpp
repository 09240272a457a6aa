/*
 * Keeps a running picture of the input devices: apply sends each event to the `on` overload for
 * its type, which updates the held sets, positions, touches or pads, and the read methods answer
 * from that state alone. Events must be applied in the order they happened, since both touch
 * controls depend on which finger came first. Gamepad input counts only between a pad's connect
 * and disconnect events.
 */
#include "engine/input/DeviceState.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DeviceState::apply(const InputEvent& event) {
  std::visit([this](const auto& e) { on(e); }, event);
}

DeviceState::Gamepad* DeviceState::connectedGamepad(int deviceId) {
  const auto found = gamepads_.find(deviceId);
  return found == gamepads_.end() ? nullptr : &found->second;
}

void DeviceState::on(const MouseButtonDown& e) {
  // Button events carry a position too, so a click is placed correctly even if no move came before
  // it.
  mousePosition_ = e.position;
  mouseButtons_.insert(e.button);
}

void DeviceState::on(const MouseButtonUp& e) {
  mousePosition_ = e.position;
  mouseButtons_.erase(e.button);
}

std::vector<DeviceState::Touch>::iterator DeviceState::findTouch(int64_t fingerId) {
  return std::find_if(touches_.begin(), touches_.end(),
                      [fingerId](const Touch& t) { return t.fingerId == fingerId; });
}

void DeviceState::on(const TouchDown& e) {
  // A repeated down for a finger already listed adds no second entry, so a single lift removes it.
  if (findTouch(e.fingerId) == touches_.end()) touches_.push_back({e.fingerId, e.position});
  if (primaryFinger_) return;
  primaryFinger_ = e.fingerId;
  primaryPosition_ = e.position;
}

void DeviceState::on(const TouchMove& e) {
  if (const auto touch = findTouch(e.fingerId); touch != touches_.end()) touch->position = e.position;
  if (primaryFinger_ == e.fingerId) primaryPosition_ = e.position;
}

void DeviceState::on(const TouchUp& e) {
  if (const auto touch = findTouch(e.fingerId); touch != touches_.end()) touches_.erase(touch);
  // No remaining finger is promoted. With fingers 1 and 2 down, lifting 1 leaves no primary until
  // another finger touches, while the latest touch still reads finger 2.
  if (primaryFinger_ == e.fingerId) primaryFinger_.reset();
}

void DeviceState::on(const GamepadAxisMoved& e) {
  if (Gamepad* pad = connectedGamepad(e.deviceId))
    pad->axes[static_cast<size_t>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
}

void DeviceState::on(const GamepadButtonDown& e) {
  if (Gamepad* pad = connectedGamepad(e.deviceId)) pad->buttons.insert(e.button);
}

void DeviceState::on(const GamepadButtonUp& e) {
  if (Gamepad* pad = connectedGamepad(e.deviceId)) pad->buttons.erase(e.button);
}

float DeviceState::readFloat(const Control& control) const {
  if (const auto* key = std::get_if<Key>(&control)) return keys_.count(*key) ? 1.0f : 0.0f;
  if (const auto* button = std::get_if<MouseButton>(&control))
    return mouseButtons_.count(*button) ? 1.0f : 0.0f;
  if (const auto* button = std::get_if<GamepadButton>(&control)) {
    for (const auto& [id, pad] : gamepads_)
      if (pad.buttons.count(*button)) return 1.0f;
    return 0.0f;
  }
  if (const auto* axis = std::get_if<GamepadAxis>(&control)) {
    float furthest = 0.0f;
    for (const auto& [id, pad] : gamepads_) {
      const float value = pad.axes[static_cast<size_t>(*axis)];
      // The sign survives and the strict comparison favours the lower id: pads at -0.8 and 0.8
      // read -0.8.
      if (std::fabs(value) > std::fabs(furthest)) furthest = value;
    }
    return furthest;
  }
  // Position controls have no float value and read as rest.
  return 0.0f;
}

std::optional<glm::vec2> DeviceState::readVector2(const Control& control) const {
  // Still empty if no mouse event has arrived.
  if (std::holds_alternative<MousePosition>(control)) return mousePosition_;
  if (std::holds_alternative<PrimaryTouchPosition>(control) && primaryFinger_) return primaryPosition_;
  if (std::holds_alternative<LatestTouchPosition>(control) && !touches_.empty())
    return touches_.back().position;
  return std::nullopt;
}

const std::string* DeviceState::gamepadName(int deviceId) const {
  const auto found = gamepads_.find(deviceId);
  // Points into the stored pad, so the pointer must not be kept past that pad's disconnection.
  return found == gamepads_.end() ? nullptr : &found->second.name;
}

}  // namespace engine
