// Built with the identifiers as compile definitions (game/CMakeLists.txt).
#include "game/services/AdUnits.h"

#include <cctype>

namespace game {

// The string is made on the first call and lives until the program ends, so callers may keep the
// reference.
const std::string& AdUnits::interstitial() {
  static const std::string id = NEON_AD_UNIT_INTERSTITIAL;
  return id;
}

const std::string& AdUnits::appOpen() {
  static const std::string id = NEON_AD_UNIT_APP_OPEN;
  return id;
}

const std::string& AdUnits::banner() {
  static const std::string id = NEON_AD_UNIT_BANNER;
  return id;
}

const std::string& AdUnits::rewarded() {
  static const std::string id = NEON_AD_UNIT_REWARDED;
  return id;
}

bool isAdUnitId(const std::string& id) {
  const std::string prefix = "ca-app-pub-";
  // An id shorter than the prefix also compares unequal and is refused here.
  if (id.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t slash = id.find('/', prefix.size());
  // Digits are needed on both sides of the slash: "ca-app-pub-12/34" passes, "ca-app-pub-/34" does
  // not.
  if (slash == std::string::npos || slash == prefix.size() || slash + 1 == id.size()) return false;
  // Only the first slash is exempt, so a second one fails as a non-digit.
  for (std::size_t i = prefix.size(); i < id.size(); ++i)
    if (i != slash && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

}  // namespace game
