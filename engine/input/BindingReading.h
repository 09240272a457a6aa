// Reads a binding or a whole action from the devices' current state: dead zones, axis
// composites, and the rule that the reading of largest magnitude wins.
// Depends on engine/input/DeviceState.h.
#pragma once

#include <glm/vec2.hpp>

#include "engine/input/DeviceState.h"
#include "engine/input/InputBindings.h"

namespace engine {

struct BindingReading {
  // Away from rest: a float other than 0, or a vector2 control that has a position.
  bool actuated = false;
  float floatValue = 0.0f;
  glm::vec2 vector2Value{0.0f};

  float magnitude() const;
  bool operator==(const BindingReading&) const = default;
};

// A reading below the dead zone is 0; above it the rest of the range is stretched back to 0..1.
float applyDeadZone(float value, float deadZone);

BindingReading readBinding(const Binding& binding, const DeviceState& devices);

// The actuated binding of largest magnitude (the first listed on a tie), or rest.
BindingReading readStrongestBinding(const InputAction& action, const DeviceState& devices);

}  // namespace engine
