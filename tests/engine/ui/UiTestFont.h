// The game's UI font, loaded once for the UI tests of this binary.
#pragma once

#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

inline std::shared_ptr<const Font> uiTestFont() {
  static std::shared_ptr<const Font> font = [] {
    std::string error;
    auto loaded = Font::load(defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"), &error);
    EXPECT_TRUE(loaded) << error << " (install the packages in tools/packages.txt)";
    return std::shared_ptr<const Font>(std::move(loaded));
  }();
  return font;
}

}  // namespace engine
