#include "game/services/Ads.h"

namespace game {

Ads* Ads::instance = nullptr;

void Ads::ShowAd() {}

void Ads::showRewardedAd() {}

}  // namespace game
