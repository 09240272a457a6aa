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
std::unique_ptr<SdlPlatform> hiddenPlatform(int width, int height, std::string* error) {
  WindowSettings settings;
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

}  // namespace
}  // namespace engine
