// The four ad unit identifiers, "ca-app-pub-<publisher>/<unit>": build
// settings (CMake options NEON_AD_UNIT_*), never written in the code and
// never logged or traced.
#pragma once

#include <string>

namespace game {

struct AdUnits {
  static const std::string& interstitial();
  static const std::string& appOpen();
  static const std::string& banner();
  static const std::string& rewarded();
};

// The ad network's form: "ca-app-pub-", digits, "/", digits.
bool isAdUnitId(const std::string& id);

}  // namespace game
