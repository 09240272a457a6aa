#include "game/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/services/Rating.h"

#include <cstdint>
#include <ctime>

namespace game {
namespace {

constexpr float kAdCooldownFallback = -1.0f;
constexpr int kReviewCooldownFallback = 3;
constexpr bool kOpenAdFallback = false;

// The fetch time as a date and time in the usual text form (local time).
std::string dateAndTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &seconds);
#else
  localtime_r(&seconds, &parts);
#endif
  char text[64];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &parts);
  return text;
}

}  // namespace

Analytics* Analytics::instance = nullptr;

void Analytics::awake() {
  instance = this;
  service_ = scene().services().find<AnalyticsService>();
}

void Analytics::start() {
  if (!service_) {
    engine::Log::error(
        "The analytics service is missing; events are dropped and remote values stay at their "
        "fallbacks");
    return;
  }
  // The continuation runs on the service's worker thread: it only stores
  // the app and the flag, logs the login event and hands over the defaults.
  service_->checkDependencies([this](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      app.store(service_->defaultApp());
      valid.store(true);
      service_->logLoginEvent();
      SetRemoteConfigDefaults();
    } else {
      valid.store(false);
      // The log belongs to the main thread: the line goes there.
      service_->runOnMainThread([status] {
        engine::Log::error(std::string("Could not resolve all analytics service dependencies: ") +
                           dependencyStatusName(status));
      });
    }
  });
}

void Analytics::update(float) {
  if (service_) service_->pumpMainThread();
}

void Analytics::onDestroy() {
  if (service_) service_->forgetContinuations();
  if (instance == this) instance = nullptr;
}

void Analytics::SetRemoteConfigDefaults() {
  ConfigDefaults defaults = {
      {"AdCooldown", 40.0},
      {"ReviewCooldown", std::int64_t{3}},
      {"OpenAd", true},
  };
  service_->setDefaults(std::move(defaults), [this](TaskStatus) { FetchRemoteConfig(); });
}

void Analytics::FetchRemoteConfig() {
  if (!app.load() || !service_) {
    engine::Log::error("Analytics: the service must not be used before it has been initialised");
    return;
  }
  engine::Log::info("Fetching data...");
  service_->fetch(std::chrono::seconds(0), [this](TaskStatus status) {
    if (!taskCompleted(status)) {
      engine::Log::error(std::string("FetchAsync incomplete: Status '") + taskStatusName(status) + "'");
      return;
    }
    ActivateRetrievedRemoteConfigValues();
  });
}

void Analytics::ActivateRetrievedRemoteConfigValues() {
  engine::Log::info("Activating data...");
  const ConfigInfo info = service_->info();
  if (info.lastFetchStatus != LastFetchStatus::Success) return;
  service_->activate([this, fetchTime = info.fetchTime](TaskStatus) {
    if (Rating* rating = gameObject().getComponent<Rating>()) rating->setEnabled(true);
    engine::Log::info("Remote data loaded and ready (last fetch time " + dateAndTime(fetchTime) + ").");
  });
}

AnalyticsService* Analytics::ready() {
  if (!instance || !instance->valid.load()) return nullptr;
  return instance->service_;
}

void Analytics::logSession(float time) {
  if (AnalyticsService* service = ready())
    service->logEvent("Session", {{"Duration", static_cast<double>(time)}});
}

void Analytics::logSkipped() {
  if (AnalyticsService* service = ready()) service->logEvent("Skipped");
}

void Analytics::logLevel2() {
  if (AnalyticsService* service = ready()) service->logEvent("Level2");
}

void Analytics::logAd(long value, const std::string& currency) {
  if (AnalyticsService* service = ready())
    service->logEvent("AdPaid", {{"value", static_cast<std::int64_t>(value)}, {"currency", currency}});
}

void Analytics::logReviewed() {
  if (AnalyticsService* service = ready()) service->logEvent("Reviewed");
}

float Analytics::getAdCooldown() {
  AnalyticsService* service = ready();
  return service ? static_cast<float>(service->getDouble("AdCooldown")) : kAdCooldownFallback;
}

int Analytics::getReviewCooldown() {
  AnalyticsService* service = ready();
  if (!service) return kReviewCooldownFallback;
  // The low 32 bits, as the remote value is a 64-bit integer.
  return static_cast<int>(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(service->getLong("ReviewCooldown"))));
}

bool Analytics::getOpenAd() {
  AnalyticsService* service = ready();
  return service ? service->getBool("OpenAd") : kOpenAdFallback;
}

}  // namespace game
