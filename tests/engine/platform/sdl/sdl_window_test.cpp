// The window: it refuses to open a visible window without a display, with
// one line the player can act on; with a display it reports its size in
// pixels and switches to fullscreen and back.
#include "engine/platform/sdl/SdlWindow.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef __linux__
#include <sys/socket.h>
#include <sys/stat.h>
#endif

namespace engine {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Takes the display away for the life of the object (the suite runs under
// Xvfb, and this case is about a machine without one).
struct NoDisplay {
  std::string x = saved("DISPLAY"), wayland = saved("WAYLAND_DISPLAY");
  NoDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  ~NoDisplay() {
    if (!x.empty()) setenv("DISPLAY", x.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  }
  static std::string saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
  }
};

TEST(SdlWindow, WithoutADisplayAVisibleWindowFailsWithOneClearLine) {
  NoDisplay noDisplay;
  std::string error;
  EXPECT_EQ(SdlWindow::create(WindowSettings{}, &error), nullptr);
  EXPECT_EQ(error.rfind("No display: cannot open a window", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(SdlWindow, ReportsItsDrawableSizeAndTogglesFullscreen) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  WindowSettings settings;
  settings.width = 400;
  settings.height = 240;
  std::string error;
  auto window = SdlWindow::create(settings, &error);
  ASSERT_NE(window, nullptr) << error;
  const DrawableSize size = window->drawableSize();
  // A high-DPI screen gives more pixels than screen units, never fewer.
  EXPECT_GE(size.width, 400);
  EXPECT_GE(size.height, 240);
  EXPECT_EQ(size.width * 240, size.height * 400) << "same shape";
  EXPECT_FALSE(window->fullscreen());
  window->toggleFullscreen();
  EXPECT_TRUE(window->fullscreen());
  window->toggleFullscreen();
  EXPECT_FALSE(window->fullscreen());
}

// The drawable's size as the X server has it, asked through GLX on the
// current context: the witness of what is on screen, whatever SDL believes.
// {0, 0} where GLX cannot be asked.
DrawableSize serverSize() {
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
  auto display = reinterpret_cast<CurrentDisplay>(SdlWindow::glFunction("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<CurrentDrawable>(SdlWindow::glFunction("glXGetCurrentDrawable"));
  auto query = reinterpret_cast<QueryDrawable>(SdlWindow::glFunction("glXQueryDrawable"));
  if (!display || !drawable || !query || !display()) return {};
  unsigned int width = 0, height = 0;
  query(display(), drawable(), 0x801D, &width);  // GLX_WIDTH
  query(display(), drawable(), 0x801E, &height);
  return {static_cast<int>(width), static_cast<int>(height)};
}

// The suite's Xvfb runs no window manager, so nothing carries out SDL's
// fullscreen request there: the game must still draw what is on screen.
TEST(SdlWindow, FullscreenDrawsWhatIsOnScreenAndTheSecondToggleRestoresTheWindow) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  WindowSettings settings;
  settings.width = 400;
  settings.height = 240;
  std::string error;
  auto window = SdlWindow::create(settings, &error);
  ASSERT_NE(window, nullptr) << error;
  if (serverSize().width == 0) GTEST_SKIP() << "no GLX to ask the server's size";
  const DrawableSize before = window->drawableSize();
  for (int round = 0; round < 2; ++round) {
    window->toggleFullscreen();
    ASSERT_TRUE(window->fullscreen());
    const DrawableSize full = window->drawableSize(), onScreen = serverSize();
    EXPECT_EQ(full.width, onScreen.width) << "round " << round;
    EXPECT_EQ(full.height, onScreen.height) << "round " << round;
    EXPECT_GT(onScreen.width, before.width) << "fills the display";
    EXPECT_GT(onScreen.height, before.height) << "fills the display";
    window->toggleFullscreen();
    ASSERT_FALSE(window->fullscreen());
    const DrawableSize back = window->drawableSize(), backOnScreen = serverSize();
    EXPECT_EQ(back.width, before.width) << "round " << round;
    EXPECT_EQ(back.height, before.height) << "round " << round;
    EXPECT_EQ(backOnScreen.width, before.width) << "round " << round;
    EXPECT_EQ(backOnScreen.height, before.height) << "round " << round;
  }
}

TEST(SdlWindow, AWindowLargerThanTheDisplayShrinksToItKeepingItsShapeAndTheMinimumSide) {
  const std::pair<DrawableSize, DrawableSize> cases[] = {
      {{5000, 5000}, {720, 720}},   // on a 1280x720 display
      {{2560, 1440}, {1280, 720}},  // twice the display
      {{3000, 600}, {1280, 256}},   // too wide only
      {{800, 600}, {800, 600}},     // fits: unchanged
      {{1280, 720}, {1280, 720}},   // exactly the display
      // So long that keeping the shape would go below the smallest window:
      // the short side stays at the minimum instead.
      {{8192, 64}, {1280, 64}},
      {{64, 8192}, {64, 720}},
      {{3000, 100}, {1280, 64}},
  };
  for (const auto& [wanted, fitted] : cases) {
    const DrawableSize size = fitToDisplay(wanted, {1280, 720});
    EXPECT_EQ(size.width, fitted.width) << wanted.width << "x" << wanted.height;
    EXPECT_EQ(size.height, fitted.height) << wanted.width << "x" << wanted.height;
  }
}

TEST(SdlWindow, OpensNoLargerThanTheDisplay) {
  if (!hasDisplay()) GTEST_SKIP() << "needs a display (run under Xvfb)";
  WindowSettings settings;
  settings.width = 5000;
  settings.height = 5000;
  settings.hidden = true;
  std::string error;
  LogCapture capture;
  auto window = SdlWindow::create(settings, &error);
  ASSERT_NE(window, nullptr) << error;
  const DrawableSize size = window->pointSize();
  // Xvfb's screen in the suite is 1280x720.
  EXPECT_LE(size.width, 1280);
  EXPECT_LE(size.height, 720);
  EXPECT_EQ(size.width, size.height) << "square, as asked";
  // Said to the trace only: the player sees the window.
  bool told = false;
  for (const auto& [level, line] : capture.lines)
    if (line.find("to fit the display") != std::string::npos) {
      told = true;
      EXPECT_EQ(level, LogLevel::Debug) << line;
    }
  EXPECT_TRUE(told);
}

#ifdef __linux__
// The X server going away mid-run (here: every socket of the process cut,
// the X connection among them) ends the run with the game's one line and
// status 1, instead of Xlib's own lines.
TEST(SdlWindowDeathTest, ADisplayThatGoesAwayEndsTheRunWithTheGamesOneLine) {
  const char* x = std::getenv("DISPLAY");
  if (!x || !*x) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Log::addSink(
            [](LogLevel, const std::string& line) { std::fprintf(stderr, "neonroad: %s\n", line.c_str()); });
        WindowSettings settings;
        settings.hidden = true;
        std::string error;
        auto window = SdlWindow::create(settings, &error);
        if (!window) std::_Exit(3);
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
          const int fd = std::atoi(entry.path().filename().c_str());
          struct stat status;
          if (fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode)) shutdown(fd, SHUT_RDWR);
        }
        for (int i = 0; i < 100; ++i) {
          window->swap();
          (void)window->drawableSize();
        }
        std::_Exit(4);
      },
      testing::ExitedWithCode(1),
      "^neonroad: The display went away \\(the connection to the X server was lost\\); the game stops\n$");
}
#endif

}  // namespace
}  // namespace engine
