// The game's remote values as a configuration document carries them:
//   {"AdCooldown": 40, "ReviewCooldown": 3, "OpenAd": true}
// Every key is optional (a missing key keeps its default) and keys the game
// does not know are ignored, so a newer document still serves an older game.
// A document that is malformed, or holds a value of the wrong type or out of
// its range, is refused whole, with one line saying which key and why.
#pragma once

#include "game/services/AnalyticsService.h"

#include <string>

namespace game {

// Seconds between interstitials: -1 (none), or 0 up to a day.
inline constexpr double kMaxAdCooldownSeconds = 24.0 * 60.0 * 60.0;

struct RemoteConfigRead {
  ConfigDefaults values;  // the keys the document sets, in the game's order
  std::string fault;      // empty when the document is usable
};

RemoteConfigRead readRemoteConfig(const std::string& text);

}  // namespace game
