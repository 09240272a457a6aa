// The headless platform: a fixed screen, never a quit, and queued input
// handed to the input system in order at the next pump, once.
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(HeadlessPlatform, QueuedInputArrivesInOrderAtTheNextPumpOnly) {
  InputBindings bindings;
  bindings.actions = {
      {"push", ActionKind::Button, ActionValueType::Float, {ControlBinding{Key::A}, ControlBinding{Key::B}}}};
  InputSystem input(bindings);
  HeadlessPlatform platform({800, 600});
  std::vector<std::string> seen;
  input.subscribe("push", [&](const InputCallbackContext& c) {
    if (c.performed()) seen.push_back("pressed");
    if (c.canceled()) {
      seen.push_back("released");
      platform.queue(KeyDown{Key::B});  // from a callback: waits for the next pump
    }
  });

  platform.queue(KeyDown{Key::A});
  platform.queue(KeyUp{Key::A});
  EXPECT_TRUE(seen.empty()) << "nothing before the pump";
  platform.pumpEvents(input);
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "released"}));
  platform.pumpEvents(input);
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "released", "pressed"}));
  platform.pumpEvents(input);
  EXPECT_EQ(seen.size(), 3u) << "each event is handed over once";

  EXPECT_EQ(platform.screen().width, 800);
  EXPECT_EQ(platform.screen().height, 600);
  EXPECT_FALSE(platform.quitRequested());
}

}  // namespace
}  // namespace engine
