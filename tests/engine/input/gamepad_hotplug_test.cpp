// Gamepads coming and going mid-race: one log line each way, and a pulled pad lets go of
// everything it held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestText.h"
#include "TestBindings.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

using testing::ActionRecorder;

bool contains(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

TEST(GamepadHotplug, UnplugMidSteerCancelsAndLogsOneLine) {
  LogCapture log;
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer", "pause"});

  input.handle(GamepadConnected{7, "Wireless Pad"});
  ASSERT_EQ(log.infos().size(), 1u);
  EXPECT_TRUE(contains(log.infos()[0], "Gamepad connected")) << log.infos()[0];
  EXPECT_TRUE(contains(log.infos()[0], "Wireless Pad")) << log.infos()[0];

  input.handle(GamepadAxisMoved{7, GamepadAxis::LeftX, 1.0f});
  input.handle(GamepadButtonDown{7, GamepadButton::Start});
  recorder.take();
  log.lines.clear();

  input.handle(GamepadDisconnected{7});
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"steer Canceled 0", "pause Canceled 0"}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Info);
  EXPECT_TRUE(contains(log.lines[0].second, "Gamepad disconnected")) << log.lines[0].second;
  EXPECT_TRUE(contains(log.lines[0].second, "Wireless Pad")) << log.lines[0].second;
  EXPECT_TRUE(contains(log.lines[0].second, "7")) << log.lines[0].second;

  // A repeated removal and a late event from the pad change nothing and log nothing.
  log.lines.clear();
  input.handle(GamepadDisconnected{7});
  input.handle(GamepadAxisMoved{7, GamepadAxis::LeftX, 1.0f});
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(recorder.take().empty());
}

TEST(GamepadHotplug, UnplugReleasesOnlyThatPadsControls) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer"});
  input.handle(GamepadConnected{1, "first"});
  input.handle(GamepadConnected{2, "second"});
  input.handle(GamepadButtonDown{1, GamepadButton::DpadLeft});
  input.handle(GamepadAxisMoved{2, GamepadAxis::LeftX, 1.0f});  // ties the d-pad; listed first
  EXPECT_EQ(recorder.take(),
            (std::vector<std::string>{"steer Started -1", "steer Performed -1", "steer Performed 1"}));
  input.handle(GamepadDisconnected{2});
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"steer Performed -1"}));
  // Plugged back in, the pad starts from rest rather than from what it held when pulled.
  input.handle(GamepadConnected{2, "second"});
  EXPECT_TRUE(recorder.take().empty());
  input.handle(GamepadDisconnected{1});
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"steer Canceled 0"}));
}

}  // namespace
}  // namespace engine
