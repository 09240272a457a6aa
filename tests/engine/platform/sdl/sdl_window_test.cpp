// The window: it refuses to open a visible window without a display, with
// one line the player can act on; with a display it reports its size in
// pixels and switches to fullscreen and back.
#include "engine/platform/sdl/SdlWindow.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(SdlWindow, AWindowLargerThanTheDisplayShrinksToItKeepingItsShape) {
  const std::pair<DrawableSize, DrawableSize> cases[] = {
      {{5000, 5000}, {720, 720}},   // on a 1280x720 display
      {{2560, 1440}, {1280, 720}},  // twice the display
      {{3000, 600}, {1280, 256}},   // too wide only
      {{800, 600}, {800, 600}},     // fits: unchanged
      {{1280, 720}, {1280, 720}},   // exactly the display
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

}  // namespace
}  // namespace engine
