#include "game/services/BuildSettings.h"

// Set by CMake (NEON_PACKAGE_ID, NEON_STORE_PAGE_URL, NEON_REMOTE_CONFIG_URL,
// NEON_COLLECTOR_URL); a build without them fails here rather than ship a
// made-up value.
#if !defined(NEON_PACKAGE_ID) || !defined(NEON_STORE_PAGE_URL) || !defined(NEON_REMOTE_CONFIG_URL) || \
    !defined(NEON_COLLECTOR_URL)
#error "the build settings come from CMake"
#endif

namespace game {

const char* storePackageId() {
  return NEON_PACKAGE_ID;
}

std::string storePageUrl() {
  return std::string(NEON_STORE_PAGE_URL) + NEON_PACKAGE_ID;
}

const char* remoteConfigUrl() {
  return NEON_REMOTE_CONFIG_URL;
}

const char* collectorUrl() {
  return NEON_COLLECTOR_URL;
}

}  // namespace game
