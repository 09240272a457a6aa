// Fonts shared by the screens, loaded once per file and size. A font that
// cannot be loaded gives one error line (the first time it is asked for)
// and a null font, which labels draw as nothing; the game carries on.
// Depends on Font.
#pragma once

#include "engine/ui/Font.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class FontCache {
 public:
  std::shared_ptr<const Font> get(const std::filesystem::path& path,
                                  float basePixelSize = Font::kDefaultBasePixelSize);

 private:
  std::map<std::pair<std::string, float>, std::shared_ptr<const Font>> fonts_;
};

}  // namespace engine
