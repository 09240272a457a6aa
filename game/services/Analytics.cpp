#include "game/services/Analytics.h"

namespace game {

Analytics* Analytics::instance = nullptr;

void Analytics::logLevel2() {}
void Analytics::logSkipped() {}
void Analytics::logAd(long, const std::string&) {}

// The service is not there yet, so the getters answer their fallbacks.
float Analytics::getAdCooldown() {
  return -1.0f;
}

bool Analytics::getOpenAd() {
  return false;
}

}  // namespace game
