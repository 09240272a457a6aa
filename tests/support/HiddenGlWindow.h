// A hidden GL window for a whole suite of GL tests, opened once in
// SetUpTestSuite. Where none can open (no display) it is null and
// `skipReason` says why, for the tests to GTEST_SKIP with.
#pragma once

#include "engine/platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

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

// The base of a GL test suite's fixture: one hidden window of Width x
// Height for the whole suite (Suite makes each suite's window its own).
// The fixture's SetUp starts with `if (!window_) GTEST_SKIP() << skipReason_;`.
template <typename Suite, int Width, int Height>
class HiddenGlWindowSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = openHiddenGlWindow(Width, Height, skipReason_); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  static inline engine::SdlWindow* window_ = nullptr;
  static inline std::string skipReason_;
};

}  // namespace testing_support
