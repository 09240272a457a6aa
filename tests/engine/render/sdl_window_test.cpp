// The window: it refuses to open a visible window without a display, with
// one line the player can act on; with a display it reports its size in
// pixels and switches to fullscreen and back.
#include "engine/platform/sdl/SdlWindow.h"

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

TEST(SdlWindow, WithoutADisplayAVisibleWindowFailsWithOneClearLine) {
  if (hasDisplay()) GTEST_SKIP() << "a display is there";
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

}  // namespace
}  // namespace engine
