/*
 * Turns raw device state into one reading per action: readStrongestBinding calls readBinding for
 * each binding in list order and keeps the winner by magnitude. Nothing is stored between calls,
 * so the same devices and bindings give the same reading.
 */
#include "engine/input/BindingReading.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

float BindingReading::magnitude() const {
  return std::max(std::fabs(floatValue), glm::length(vector2Value));
}

float applyDeadZone(float value, float deadZone) {
  const float size = std::fabs(value);
  if (size <= deadZone) return 0.0f;
  // The sign is put back after the stretch: -0.6 with a dead zone of 0.2 gives (0.6 - 0.2) / 0.8 =
  // 0.5, returned as -0.5.
  return std::copysign(std::min(1.0f, (size - deadZone) / (1.0f - deadZone)), value);
}

namespace {

BindingReading floatReading(float value) {
  return {value != 0.0f, value, glm::vec2(0.0f)};
}

// Composite parts are pushed one way only (keys, buttons, triggers).
float partReading(const Control& part, const DeviceState& devices) {
  return std::clamp(devices.readFloat(part), 0.0f, 1.0f);
}

}  // namespace

BindingReading readBinding(const Binding& binding, const DeviceState& devices) {
  if (const auto* composite = std::get_if<AxisComposite>(&binding))
    return floatReading(partReading(composite->positive, devices) -
                        partReading(composite->negative, devices));
  const auto& single = std::get<ControlBinding>(binding);
  if (isVector2Control(single.control)) {
    const auto position = devices.readVector2(single.control);
    // Having a position is what actuates, not its length, so a pointer at (0, 0) still counts.
    return {position.has_value(), 0.0f, position.value_or(glm::vec2(0.0f))};
  }
  return floatReading(applyDeadZone(devices.readFloat(single.control), single.deadZone));
}

BindingReading readStrongestBinding(const InputAction& action, const DeviceState& devices) {
  BindingReading strongest;
  for (const Binding& binding : action.bindings) {
    const BindingReading reading = readBinding(binding, devices);
    // The first test lets an actuated reading of magnitude 0 replace rest; the strict comparison
    // keeps the earlier binding on a tie.
    if (reading.actuated && (!strongest.actuated || reading.magnitude() > strongest.magnitude()))
      strongest = reading;
  }
  return strongest;
}

}  // namespace engine
