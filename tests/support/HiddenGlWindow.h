// A hidden GL window for a whole suite of GL tests, opened once in
// SetUpTestSuite. Where none can open (no display) it is null and
// `skipReason` says why, for the tests to GTEST_SKIP with.
#pragma once

#include "engine/platform/sdl/SdlWindow.h"

#include <string>

namespace testing_support {

inline engine::SdlWindow* openHiddenGlWindow(int width, int height, std::string& skipReason) {
  engine::WindowSettings settings;
  settings.width = width;
  settings.height = height;
  settings.hidden = true;
  settings.vsync = false;
  skipReason.clear();
  return engine::SdlWindow::create(settings, &skipReason).release();
}

}  // namespace testing_support
