// The ads manager. Interstitials, their cooldown and the rewarded skip come
// with the advertising services; the level flow already calls ShowAd where
// an interstitial may show.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Ads : public engine::Component {
 public:
  static Ads* instance;
  // Shows an interstitial when the cooldown allows. No ad service exists
  // yet, so no ad ever shows.
  static void ShowAd();
  // Shows a rewarded ad; closing it calls MapManager::skipReward. No ad
  // service exists yet, so none shows and the skip screen stays open.
  static void showRewardedAd();

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
