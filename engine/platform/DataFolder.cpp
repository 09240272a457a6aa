#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path defaultDataFolder(const char* gameName) {
#if defined(_WIN32)
  if (const char* appData = std::getenv("APPDATA"); appData && *appData)
    return std::filesystem::path(appData) / gameName;
#else
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / gameName;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / gameName;
#endif
  return std::filesystem::current_path() / (std::string(gameName) + "-data");
}

}  // namespace engine
