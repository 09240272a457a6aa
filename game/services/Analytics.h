// Analytics events and remote configuration. The analytics service comes
// with the services work; the level flow already reports where events go.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

class Analytics : public engine::Component {
 public:
  static Analytics* instance;
  static void logLevel2();
  static void logSkipped();
  // "AdPaid" with the value and its currency; nothing until the service is ready.
  static void logAd(long value, const std::string& currency);
  // The remote "AdCooldown" in seconds; -1 (no interstitial) until ready.
  static float getAdCooldown();
  // The remote "OpenAd"; false until ready.
  static bool getOpenAd();

 protected:
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace game
