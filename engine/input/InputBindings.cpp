/*
 * Checks that a set of bindings makes sense before it is used, whether it was parsed or built in
 * code. validateBindings goes through the actions in order, hands each binding to checkBinding,
 * and returns the first fault with the action and binding it belongs to.
 */
#include "engine/input/InputBindings.h"

#include <sstream>

#include "engine/input/ControlPaths.h"

namespace engine {

// readBinding also relies on this to choose between a position and a float, so a new position
// control must be added here.
bool isVector2Control(const Control& control) {
  return std::holds_alternative<MousePosition>(control) ||
         std::holds_alternative<PrimaryTouchPosition>(control) ||
         std::holds_alternative<LatestTouchPosition>(control);
}

namespace {

// A stream prints 1.5 as "1.5", where std::to_string would give "1.500000".
std::string formatNumber(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string checkBinding(const InputAction& action, const Binding& binding) {
  const bool wantsVector2 = action.valueType == ActionValueType::Vector2;
  if (const auto* composite = std::get_if<AxisComposite>(&binding)) {
    if (wantsVector2) return "an axis composite gives a float, the action wants a vector2";
    for (const Control* part : {&composite->negative, &composite->positive})
      if (isVector2Control(*part)) return "composite part " + controlPath(*part) + " is a vector2 control";
    return {};
  }
  const auto& single = std::get<ControlBinding>(binding);
  if (isVector2Control(single.control) != wantsVector2)
    return controlPath(single.control) + " gives a " +
           (wantsVector2 ? "float, the action wants a vector2" : "vector2, the action wants a float");
  // Written as a negated range so that NaN fails too. 1 itself is excluded because applyDeadZone
  // divides by 1 - deadZone.
  if (!(single.deadZone >= 0.0f && single.deadZone < 1.0f))
    return "dead zone " + formatNumber(single.deadZone) + " is outside 0..1";
  return {};
}

}  // namespace

std::string validateBindings(const InputBindings& bindings) {
  for (size_t a = 0; a < bindings.actions.size(); ++a) {
    const InputAction& action = bindings.actions[a];
    if (action.name.empty()) return "action " + std::to_string(a + 1) + ": has no name";
    if (action.kind == ActionKind::Button && action.valueType != ActionValueType::Float)
      return "action '" + action.name + "': a Button action gives a Float";
    // Looking only at earlier actions is enough to find each pair once. An action with no bindings
    // passes.
    for (size_t other = 0; other < a; ++other)
      if (bindings.actions[other].name == action.name) return "action '" + action.name + "' is defined twice";
    for (size_t b = 0; b < action.bindings.size(); ++b) {
      const std::string fault = checkBinding(action, action.bindings[b]);
      if (!fault.empty())
        return "action '" + action.name + "' binding " + std::to_string(b + 1) + ": " + fault;
    }
  }
  return {};
}

}  // namespace engine
