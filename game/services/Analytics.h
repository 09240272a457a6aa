// The one component that talks to the analytics and remote-configuration
// service (AnalyticsService, provided through the scene's services). When
// the scene starts it waits for the service's dependency check; once that
// says the service is available it logs the login event, hands over the
// game's three defaults, fetches (always fresh) and activates the remote
// values, and then switches on the Rating component on its own object.
// Until the service is ready every event is dropped and every getter
// answers its fallback (-1, 3, false).
//
// Threads: the dependency check's continuation runs on the service's worker
// thread and writes only `app`, then `valid` (both atomic, so the main
// thread sees `app` whenever it sees `valid`); everything after it runs on
// the main thread through the service's continuations, pumped in update().
#pragma once

#include "engine/scene/Component.h"
#include "game/services/AnalyticsService.h"

#include <atomic>
#include <string>

namespace game {

class Analytics : public engine::Component {
 public:
  static Analytics* instance;

  std::atomic<bool> valid{false};
  std::atomic<AnalyticsApp*> app{nullptr};
  float time = 0.0f;
  int neededValidation = 2;
  int validation = 0;

  static void logSession(float time);
  static void logSkipped();
  static void logLevel2();
  static void logAd(long value, const std::string& currency);
  static void logReviewed();

  static float getAdCooldown();
  static int getReviewCooldown();
  static bool getOpenAd();

  // Fetches the remote values and then activates them.
  void FetchRemoteConfig();

 protected:
  void awake() override;
  void start() override;
  void update(float deltaTime) override;
  void onDestroy() override;

 private:
  void SetRemoteConfigDefaults();
  void ActivateRetrievedRemoteConfigValues();
  // The service, when this component exists and the service is ready.
  static AnalyticsService* ready();

  AnalyticsService* service_ = nullptr;
};

}  // namespace game
