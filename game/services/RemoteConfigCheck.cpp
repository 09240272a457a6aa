/*
 * Turns a configuration text into typed values, or into one fault line. Checks run from the
 * outside in: nesting, syntax, top-level object, then each known key's type and range, returning
 * at the first fault. Values accepted before a later key fails are still in the result, so a
 * caller must look at the fault before using them.
 */
#include "game/services/RemoteConfigCheck.h"

#include "engine/core/JsonParseFault.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {
namespace {

std::string shown(const nlohmann::json& value) {
  std::string text = value.dump();
  // 37 characters plus the three dots make 40, the longest text a fault line quotes.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

std::string refuse(const char* key, const std::string& why) {
  return std::string("Remote configuration refused: \"") + key + "\" " + why + "; the defaults stay";
}

}  // namespace

RemoteConfigRead readRemoteConfig(const std::string& text) {
  RemoteConfigRead read;
  if (std::string deep = engine::jsonNestingFault(text); !deep.empty()) {
    read.fault = "Remote configuration refused: " + deep + "; the defaults stay";
    return read;
  }
  // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    read.fault = "Remote configuration refused: it is not valid JSON (" + engine::jsonParseFault(text) +
                 "); the defaults stay";
    return read;
  }
  if (!document.is_object()) {
    read.fault = "Remote configuration refused: it is not a JSON object; the defaults stay";
    return read;
  }
  if (auto it = document.find("AdCooldown"); it != document.end()) {
    if (!it->is_number()) {
      read.fault = refuse("AdCooldown", "must be a number of seconds, not " + shown(*it));
      return read;
    }
    const double seconds = it->get<double>();
    // -1 is let through before the range test: -1, 0 and 86400 pass, while -0.5 and 86401 are
    // refused.
    if (!std::isfinite(seconds) || (seconds != -1.0 && (seconds < 0.0 || seconds > kMaxAdCooldownSeconds))) {
      read.fault =
          refuse("AdCooldown", "is " + shown(*it) + ", out of range (-1 for none, or 0 to 86400 seconds)");
      return read;
    }
    read.values.emplace_back("AdCooldown", seconds);
  }
  if (auto it = document.find("ReviewCooldown"); it != document.end()) {
    // A whole number written as a float counts too: 3 and 3.0 pass, 3.5 does not.
    const bool whole = it->is_number_integer() ||
                       (it->is_number_float() && std::trunc(it->get<double>()) == it->get<double>());
    if (!whole) {
      read.fault = refuse("ReviewCooldown", "must be a whole number of levels, not " + shown(*it));
      return read;
    }
    const double levels = it->get<double>();
    // Compared as a double before the cast below, so a huge number is refused here and cannot
    // overflow the integer conversion.
    if (levels < 1.0 || levels > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
      read.fault = refuse("ReviewCooldown", "is " + shown(*it) + ", out of range (1 to 2147483647 levels)");
      return read;
    }
    read.values.emplace_back("ReviewCooldown", static_cast<std::int64_t>(levels));
  }
  if (auto it = document.find("OpenAd"); it != document.end()) {
    if (!it->is_boolean()) {
      read.fault = refuse("OpenAd", "must be true or false, not " + shown(*it));
      return read;
    }
    read.values.emplace_back("OpenAd", it->get<bool>());
  }
  return read;
}

}  // namespace game
