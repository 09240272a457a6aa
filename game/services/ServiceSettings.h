// How the local service layers behave in this run: their delays, the
// failures switched on for trying every path, and the addresses, read from
// a settings file (services.json in the data folder, or --services FILE):
//
//   {"analytics": {"delay": 0.5, "dependencies": "UnavailableMissing",
//                  "fetch": "fail", "configUrl": "https://...",
//                  "collectorUrl": "http://127.0.0.1:8125/events",
//                  "timeout": 5, "retryFirst": 2, "retryMax": 300,
//                  "batch": 50, "flush": 2},
//    "review":    {"delay": 0.5, "requestError": "NetworkError",
//                  "launchError": "InternalError"}}
//
// Every field is optional. A file that is malformed or holds a field of the
// wrong type or range is one line, and the layers run on their defaults.
#pragma once

#include "game/services/LocalAnalyticsService.h"
#include "game/services/LocalReviewService.h"

#include <string>

namespace game {

struct ServiceSettings {
  LocalAnalyticsSettings analytics;
  LocalReviewSettings review;
};

// The build's addresses, then what `text` changes; the fault (empty when
// none) names the field. `settings` is left as it was on a fault.
std::string readServiceSettings(const std::string& text, ServiceSettings& settings);

// The build's addresses (BuildSettings.h) with the layers' defaults.
ServiceSettings defaultServiceSettings();

}  // namespace game
