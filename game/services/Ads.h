// The ads manager: the consent chain and the network's start-up, the
// banner, and the interstitial, app-open and rewarded ads. It talks to the
// AdNetwork the scene's services provide (the local layer here); a scene
// without one shows no ads.
//
// Start-up, from creation: consent information update -> the consent form
// if one is needed -> (ads allowed) initialise -> initialise again -> load
// the app-open ad (remote "OpenAd"), the interstitial and the rewarded ad.
// A consent or form error ends the chain with its error line; so does the
// answer that ads cannot be requested, silently.
//
// Threads: the network's callbacks and events may run on its own thread.
// The ads held are guarded by one lock, `isReward` is atomic and consumed
// by the per-frame update, and what must happen on the main thread (log
// lines, analytics, starting the banner's retry, the skip) is handed to it
// and done at the next update, in the order it was asked for.
//
// Ads is written in two files: Ads.cpp holds the component, the start-up
// chain and the banner; AdsFullScreen.cpp the interstitial, app-open and
// rewarded ads and ShowAd.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/services/AdNetwork.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game {

class Ads : public engine::Component {
 public:
  static Ads* instance;

  // The ads held, guarded by mutex(); none at first.
  std::shared_ptr<FullScreenAd> _interstitialAd;
  std::shared_ptr<FullScreenAd> appOpenAd;
  std::shared_ptr<BannerView> _bannerView;
  std::shared_ptr<FullScreenAd> rewardedAd;
  // A rewarded ad closed: the level skip is due at the next update.
  std::atomic<bool> isReward{false};
  float lastAd = 0.0f;  // game time of the last interstitial shown
  bool once = true;
  bool initialized = false;
  bool validate = false;
  bool reset = false;
  float lastInterstitial = 0.0f;
  std::atomic<bool> canShowOpen{false};

  // Where the remote values come from (Analytics by default); a test sets
  // its own.
  std::function<float()> adCooldown;
  std::function<bool()> openAd;

  Ads();

  // Interstitial when the cooldown allows (the level flow calls it).
  static void ShowAd();
  static void showRewardedAd();
  // What "Watch ad" would meet now, so the skip offer can tell the player
  // why nothing happens: an ad that can show, one still on its way (the
  // consent dialog unanswered, the network starting, a load running),
  // none to come (a failed load or a failed start), or ads refused.
  enum class RewardedReadiness { Ready, Loading, None, Off };
  static RewardedReadiness rewardedReadiness();
  static void StartAd(bool OpenAd);
  static void tryloadBanner();
  static void destroyBanner();
  // The settings screen's "ad choices": the consent form again. An answer
  // that allows ads starts the network if the first answer had not.
  static void reopenConsent();

  void ShowRewardedAd();
  void ShowAppOpenAd();
  void LoadAppOpenAd();
  void LoadRewardedAd();
  void CreateBannerView();
  void LoadAdBanner();

  // The start-up chain got as far as loading the ads.
  bool running() const { return running_; }
  std::mutex& mutex() const { return mutex_; }

 protected:
  void awake() override;
  void update(float deltaTime) override;
  void onDestroy() override;

 private:
  void OnConsentInfoUpdated(std::optional<AdError> error);
  void onConsentForm(std::optional<AdError> error);
  void initializeNetwork();
  void ListenToAdEvents(BannerView& bannerView);
  engine::Routine retryBanner();
  void LoadInterstitialAd();
  void RegisterInterstitialHandlers(FullScreenAd& ad);
  void RegisterAppOpenHandlers(FullScreenAd& ad);
  void RegisterRewardedHandlers(FullScreenAd& ad);

  // From any thread: `work` runs on the main thread, at once when called
  // there, else at the next update.
  void onMain(std::function<void()> work);
  void info(std::string line);
  void error(std::string line);

  AdNetwork* network_ = nullptr;
  mutable std::mutex mutex_;  // the ads held, and mainWork_
  std::vector<std::function<void()>> mainWork_;
  std::thread::id mainThread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> started_{false};  // the network's initialisation was asked for
  std::atomic<bool> rewardedLoading_{false};
  // The start-up chain ended without ads: by a consent or form error
  // (failed_) or by the answer that ads may not be requested (refused_).
  std::atomic<bool> failed_{false};
  std::atomic<bool> refused_{false};
};

}  // namespace game
