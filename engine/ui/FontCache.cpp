#include "engine/ui/FontCache.h"

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const Font> FontCache::get(const std::filesystem::path& path, float basePixelSize) {
  const auto key = std::make_pair(path.string(), basePixelSize);
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  std::string error;
  std::shared_ptr<const Font> font = Font::load(path, &error, basePixelSize);
  if (!font) Log::error(error + " (labels using it draw no text)");
  // A failure is remembered too, so it is told once.
  fonts_.emplace(key, font);
  return font;
}

}  // namespace engine
