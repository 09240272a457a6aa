// Ads: the interstitial, app-open and rewarded ads, and ShowAd.
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/AdUnits.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"

namespace game {
namespace {

std::string paidLine(const char* what, const AdValue& value) {
  return std::string(what) + " paid " + std::to_string(value.value) + " " + value.currency + ".";
}

}  // namespace

// --- Interstitial -------------------------------------------------------------------

void Ads::LoadInterstitialAd() {
  // Drops the ad held before asking for the next, so ShowAd() finds none until the load has
  // succeeded. A failed load is not repeated here; the next ShowAd() that gets past the cooldown
  // asks again.
  if (!network_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (_interstitialAd) {
      _interstitialAd->destroy();
      _interstitialAd = nullptr;
    }
  }
  const AdRequest request;
  network_->load(AdFormat::Interstitial, AdUnits::interstitial(), request,
                 [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> loadError) {
                   if (!ad || loadError) {
                     error("interstitial ad failed to load an ad with error : " +
                           (loadError ? loadError->message : std::string()));
                     return;
                   }
                   info("Interstitial ad loaded with response : " + ad->responseInfo());
                   // Handlers first, then the store: once _interstitialAd is set the main thread
                   // may show the ad, and its events must already be connected. The lock comes
                   // last because info() may need it when this runs on the network's thread.
                   RegisterInterstitialHandlers(*ad);
                   std::lock_guard<std::mutex> lock(mutex_);
                   _interstitialAd = ad;
                 });
}

void Ads::RegisterInterstitialHandlers(FullScreenAd& ad) {
  ad.events.paid = [this](const AdValue& value) {
    info(paidLine("Interstitial ad", value));
    // The value is copied because the work may run at a later update, when the event's reference
    // is no longer good. The cast drops any fraction: 2.9 is passed on as 2.
    onMain([value] { Analytics::logAd(static_cast<long>(value.value), value.currency); });
  };
  ad.events.impression = [this] { info("Interstitial ad recorded an impression."); };
  ad.events.clicked = [this] { info("Interstitial ad was clicked."); };
  ad.events.opened = [this] { info("Interstitial ad full screen content opened."); };
  ad.events.closed = [this] { LoadInterstitialAd(); };
  ad.events.failedToOpen = [this](const AdError& openError) {
    error("Interstitial ad failed to open full screen content with error : " + openError.text());
    LoadInterstitialAd();
  };
}

// In this order: the instance, interstitials switched off, the cooldown,
// the save, an ad held, an ad that can show.
void Ads::ShowAd() {
  Ads* ads = instance;
  if (!ads) return;
  // -1 has to be caught here: as a cooldown it would let every call through, since the time
  // elapsed is greater than -1.
  if (!ads->adCooldown || ads->adCooldown() == -1.0f) return;
  const double t = ads->scene().services().time.time;
  // With lastAd at 100 and a cooldown of 60, a call at 160 is refused and one at 160.5 goes on.
  // lastAd starts at 0, so the first interstitial also waits one cooldown from the start of game
  // time.
  if (!(t - ads->lastAd > ads->adCooldown())) return;
  // Saves even when no ad follows, as the tests for an ad come later.
  if (engine::KeyValueStore* store = ads->scene().services().store) store->save();
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard<std::mutex> lock(ads->mutex_);
    ad = ads->_interstitialAd;
  }
  if (!ad) {
    // This load serves a later call. lastAd stays as it was, so that call does not have to wait
    // out a new cooldown.
    ads->LoadInterstitialAd();
    return;
  }
  if (!ad->canShow()) return;
  // Counted from the request to show, so an ad that then fails to open still uses up the cooldown.
  ads->lastAd = static_cast<float>(ads->scene().services().time.time);
  ad->show();
}

// --- App-open -----------------------------------------------------------------------

void Ads::LoadAppOpenAd() {
  // Loading also means showing: the callback calls ShowAppOpenAd() as soon as the ad is stored. On
  // a failure it logs the error and stops there.
  if (!network_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (appOpenAd) {
      appOpenAd->destroy();
      appOpenAd = nullptr;
    }
  }
  info("Loading the app open ad.");
  const AdRequest request;
  network_->load(AdFormat::AppOpen, AdUnits::appOpen(), request,
                 [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> loadError) {
                   if (!ad || loadError) {
                     error("app open ad failed to load an ad with error : " +
                           (loadError ? loadError->text() : std::string()));
                     return;
                   }
                   info("App open ad loaded with response : " + ad->responseInfo());
                   RegisterAppOpenHandlers(*ad);
                   {
                     // The inner block ends the lock before ShowAppOpenAd(), which takes the same
                     // mutex and would otherwise deadlock.
                     std::lock_guard<std::mutex> lock(mutex_);
                     appOpenAd = ad;
                   }
                   ShowAppOpenAd();
                 });
}

void Ads::RegisterAppOpenHandlers(FullScreenAd& ad) {
  ad.events.paid = [this](const AdValue& value) { info(paidLine("App open ad", value)); };
  ad.events.impression = [this] { info("App open ad recorded an impression."); };
  ad.events.clicked = [this] { info("App open ad was clicked."); };
  ad.events.opened = [this] { info("App open ad full screen content opened."); };
  // Closing only logs; unlike the interstitial and rewarded handlers, these do not load a
  // replacement.
  ad.events.closed = [this] { info("App open ad full screen content closed."); };
  ad.events.failedToOpen = [this](const AdError& openError) {
    error("App open ad failed to open full screen content with error : " + openError.text());
  };
}

void Ads::ShowAppOpenAd() {
  info("OpenAppAd");
  // Copied under the lock and used outside it, so the ad stays alive through show() even if a new
  // load replaces the member.
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ad = appOpenAd;
  }
  if (instance && ad && ad->canShow()) {
    info("Showing app open ad.");
    ad->show();
    return;
  }
  canShowOpen = true;
}

void Ads::StartAd(bool OpenAd) {
  Ads* ads = instance;
  if (!ads) return;
  if (OpenAd) ads->ShowAppOpenAd();
  ads->validate = true;
}

// --- Rewarded -----------------------------------------------------------------------

void Ads::LoadRewardedAd() {
  if (!network_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (rewardedAd) {
      rewardedAd->destroy();
      rewardedAd = nullptr;
    }
  }
  info("Loading the rewarded ad.");
  const AdRequest request;
  // Set before load(), so that a callback arriving at once clears it afterwards and not before;
  // the other order could leave it true with no load running.
  rewardedLoading_ = true;
  network_->load(AdFormat::Rewarded, AdUnits::rewarded(), request,
                 [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> loadError) {
                   rewardedLoading_ = false;
                   if (!ad || loadError) {
                     error("Rewarded ad failed to load an ad with error : " +
                           (loadError ? loadError->text() : std::string()));
                     return;
                   }
                   info("Rewarded ad loaded with response : " + ad->responseInfo());
                   RegisterRewardedHandlers(*ad);
                   std::lock_guard<std::mutex> lock(mutex_);
                   rewardedAd = ad;
                 });
}

void Ads::RegisterRewardedHandlers(FullScreenAd& ad) {
  ad.events.paid = [this](const AdValue& value) { info(paidLine("Rewarded ad", value)); };
  ad.events.impression = [this] { info("Rewarded ad recorded an impression."); };
  ad.events.clicked = [this] { info("Rewarded ad was clicked."); };
  ad.events.opened = [this] { info("Rewarded ad full screen content opened."); };
  ad.events.closed = [this] {
    info("Rewarded ad full screen content closed.");
    // The skip is marked here, on closing; the reward callback in ShowRewardedAd() only logs. This
    // may be the network's thread, so the skip itself is left to update().
    isReward = true;
    LoadRewardedAd();
  };
  ad.events.failedToOpen = [this](const AdError& openError) {
    error("Rewarded ad failed to open full screen content with error : " + openError.text());
    LoadRewardedAd();
  };
}

void Ads::showRewardedAd() {
  if (Ads* ads = instance) ads->ShowRewardedAd();
}

// The order of the tests matters. A refusal outranks an ad still held, and a held ad that can show
// outranks a failed start. failed_ comes before running_ because a chain that ended in an error
// never sets running_, and would otherwise be reported as Loading for good.
Ads::RewardedReadiness Ads::rewardedReadiness() {
  const Ads* ads = instance;
  if (!ads || !ads->network_ || ads->refused_) return RewardedReadiness::Off;
  {
    std::lock_guard<std::mutex> lock(ads->mutex_);
    if (ads->rewardedAd && ads->rewardedAd->canShow()) return RewardedReadiness::Ready;
  }
  if (ads->failed_) return RewardedReadiness::None;
  // Before the chain has loaded anything, or while a load runs, one is coming.
  if (!ads->running_ || ads->rewardedLoading_) return RewardedReadiness::Loading;
  return RewardedReadiness::None;
}

// Does nothing, and logs nothing, when no ad can show; rewardedReadiness() tells the caller why.
void Ads::ShowRewardedAd() {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ad = rewardedAd;
  }
  if (!ad || !ad->canShow()) return;
  ad->show([this](const AdReward& reward) {
    std::string amount = std::to_string(reward.amount);
    // Trims the decimals std::to_string adds: "2.500000" becomes "2.5", while "10.000000" becomes
    // "10." and then loses its point below. The point stops the trimming, so the zero of "10"
    // stays.
    amount.erase(amount.find_last_not_of('0') + 1);
    if (!amount.empty() && amount.back() == '.') amount.pop_back();
    info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + amount + ".");
  });
}

}  // namespace game
