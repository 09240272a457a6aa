// The event filter sees every event first; what it takes reaches no finger,
// no action and no device state, and the rest goes on as before.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {
namespace {

InputBindings pressBinding() {
  InputBindings bindings;
  bindings.actions = {
      {"press", ActionKind::Button, ActionValueType::Float, {ControlBinding{MouseButton::Left}}}};
  return bindings;
}

TEST(EventFilter, KeepsWhatItTakesFromFingersActionsAndDevices) {
  InputSystem input(pressBinding());
  input.enableTouchTracking();
  std::vector<int64_t> fingers;
  int presses = 0;
  input.onFingerDown([&](const Finger& f) { fingers.push_back(f.id); });
  input.subscribe("press", [&](const InputCallbackContext& context) {
    if (context.started()) ++presses;
  });
  std::vector<InputEvent> seen;
  // Takes everything in the left half of the screen.
  input.setEventFilter([&](const InputEvent& event) {
    seen.push_back(event);
    if (const auto* touch = std::get_if<TouchDown>(&event)) return touch->position.x < 100.0f;
    if (const auto* down = std::get_if<MouseButtonDown>(&event)) return down->position.x < 100.0f;
    if (const auto* up = std::get_if<MouseButtonUp>(&event)) return up->position.x < 100.0f;
    return false;
  });
  input.handle(TouchDown{1, {50.0f, 10.0f}});
  input.handle(TouchDown{2, {150.0f, 10.0f}});
  input.handle(MouseButtonDown{MouseButton::Left, {50.0f, 10.0f}});
  input.handle(MouseButtonUp{MouseButton::Left, {50.0f, 10.0f}});
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(fingers, std::vector<int64_t>{2});
  ASSERT_EQ(input.activeFingers().size(), 1u);
  EXPECT_EQ(presses, 0);
  input.handle(MouseButtonDown{MouseButton::Left, {150.0f, 10.0f}});
  EXPECT_EQ(presses, 1);

  input.setEventFilter(nullptr);
  input.handle(TouchDown{3, {50.0f, 10.0f}});
  EXPECT_EQ(fingers, (std::vector<int64_t>{2, 3}));
}

}  // namespace
}  // namespace engine
