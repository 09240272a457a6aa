// The windowed platform on a real (hidden) SDL window: the events SDL
// queues reach the input system through pumpEvents alone, and a quit event
// ends the run. Skipped where no window can open (no display).
#include "engine/core/LeakChecks.h"
#include "engine/platform/sdl/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

InputBindings keyAndPointer() {
  InputBindings bindings;
  bindings.actions = {
      {"push", ActionKind::Button, ActionValueType::Float, {ControlBinding{Key::D}}},
      {"aim", ActionKind::PassThrough, ActionValueType::Vector2, {ControlBinding{MousePosition{}}}},
  };
  return bindings;
}

// A hidden window of that many points, or null with the reason in *error.
std::unique_ptr<SdlPlatform> hiddenPlatform(int width, int height, std::string* error,
                                            bool awayWhenLeft = true) {
  WindowSettings settings;
  settings.awayWhenLeft = awayWhenLeft;
  settings.width = width;
  settings.height = height;
  settings.hidden = true;
  settings.vsync = false;
  return SdlPlatform::create(settings, error);
}

TEST(SdlPlatform, PumpsTheWindowsEventsIntoTheInputSystemAndEndsOnQuit) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  std::string error;
  auto platform = hiddenPlatform(400, 240, &error);
  ASSERT_NE(platform, nullptr) << error;

  InputSystem input(keyAndPointer());
  std::vector<std::string> seen;
  input.subscribe("push", [&](const InputCallbackContext& c) {
    if (c.started()) seen.push_back("push");
  });
  input.subscribe("aim", [&](const InputCallbackContext& c) {
    seen.push_back("aim " + std::to_string(static_cast<int>(c.vector2Value.x)));
  });

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_D;
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
  platform->pumpEvents(input);

  // 100 of the window's 400 points: a quarter of the screen's pixels.
  const std::string aim = "aim " + std::to_string(platform->screen().width / 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"push", aim}));
  EXPECT_FALSE(platform->quitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  platform->pumpEvents(input);
  EXPECT_TRUE(platform->quitRequested());
}

// The pads are looked for once the first frame is on screen; one plugged in
// before the launch is announced then, not lost.
TEST(SdlPlatform, APadPluggedInBeforeTheLaunchIsAnnouncedAfterTheFirstFrame) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  int started = 0;
  {
    ForeignAllocations sdlsDBusSession;  // as SdlPlatform starts its pads
    started = SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  }
  ASSERT_EQ(started, 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  std::vector<std::string> lines;
  const int sink = Log::addSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  {
    std::string error;
    auto platform = hiddenPlatform(320, 200, &error);
    ASSERT_NE(platform, nullptr) << error;
    InputSystem input(keyAndPointer());
    platform->pumpEvents(input);
    const auto announced = [&] {
      for (const std::string& line : lines)
        if (line.rfind("Gamepad connected: ", 0) == 0) return true;
      return false;
    };
    EXPECT_FALSE(announced()) << "not looked for before the first frame";
    platform->present();
    platform->pumpEvents(input);
    EXPECT_TRUE(announced());
  }
  Log::removeSink(sink);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Minimising the window or taking its focus away makes the player away
// (the game pauses on it) until the window is restored and focused again;
// another window's events change nothing.
struct AwayCase {
  const char* name;
  std::vector<std::pair<SDL_WindowEventID, bool>> events;  // bool: for another window
  bool away;
  bool awayWhenLeft = true;  // false: an unattended run
};

const AwayCase kAwayCases[] = {
    {"Nothing", {}, false},
    {"FocusLost", {{SDL_WINDOWEVENT_FOCUS_LOST, false}}, true},
    {"FocusBack", {{SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, false}}, false},
    {"Minimised", {{SDL_WINDOWEVENT_MINIMIZED, false}}, true},
    {"Restored", {{SDL_WINDOWEVENT_MINIMIZED, false}, {SDL_WINDOWEVENT_RESTORED, false}}, false},
    {"Hidden", {{SDL_WINDOWEVENT_HIDDEN, false}}, true},
    {"RestoredWithoutTheFocus",
     {{SDL_WINDOWEVENT_FOCUS_LOST, false},
      {SDL_WINDOWEVENT_MINIMIZED, false},
      {SDL_WINDOWEVENT_RESTORED, false}},
     true},
    {"RestoredAndFocused",
     {{SDL_WINDOWEVENT_FOCUS_LOST, false},
      {SDL_WINDOWEVENT_MINIMIZED, false},
      {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_FOCUS_GAINED, false}},
     false},
    {"AnotherWindowLostTheFocus",
     {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_MINIMIZED, true}},
     false},
    {"UnattendedRunLeft",
     {{SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_MINIMIZED, false}},
     false,
     false},
};

class SdlPlatformAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(SdlPlatformAway, FollowsTheWindowsFocusAndMinimising) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  std::string error;
  auto platform = hiddenPlatform(320, 200, &error, GetParam().awayWhenLeft);
  ASSERT_NE(platform, nullptr) << error;
  InputSystem input(keyAndPointer());
  platform->pumpEvents(input);  // whatever the window's own opening queued
  ASSERT_FALSE(platform->playerAway());
  for (const auto& [event, other] : GetParam().events) {
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = event;
    window.window.windowID = platform->window().id() + (other ? 1000 : 0);
    ASSERT_EQ(SDL_PushEvent(&window), 1) << SDL_GetError();
  }
  platform->pumpEvents(input);
  EXPECT_EQ(platform->playerAway(), GetParam().away);
}

INSTANTIATE_TEST_SUITE_P(Table, SdlPlatformAway, ::testing::ValuesIn(kAwayCases),
                         [](const ::testing::TestParamInfo<AwayCase>& c) { return c.param.name; });

// The pads are looked for neither before the first frame nor between its
// swap and the moment it counts as shown, but as the next frame's events
// are pumped, so pads plugged in already are still announced to it.
TEST(SdlPlatform, LooksForTheGamepadsAsTheSecondFrameBegins) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  std::string error;
  auto platform = hiddenPlatform(400, 240, &error);
  ASSERT_NE(platform, nullptr) << error;
  InputSystem input(keyAndPointer());
  platform->pumpEvents(input);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "not before the first frame";
  platform->present();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the first frame counts as shown once swapped";
  platform->pumpEvents(input);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "looked for as the second frame begins";
}

}  // namespace
}  // namespace engine
