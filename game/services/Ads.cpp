/*
 * Takes the ad network from consent to loaded ads through callbacks, each step starting the next,
 * and makes, loads and drops the banner. awake() sets the chain going; update() gives the network
 * its frame and then runs the work other threads left in mainWork_. The static calls go through
 * instance and do nothing without one. mutex_ is not recursive, so it is released before a call
 * that may take it again, such as info() from the network's thread.
 */
#include "game/services/Ads.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/level/MapManager.h"
#include "game/services/AdUnits.h"
#include "game/services/Analytics.h"

#include <utility>

namespace game {

Ads* Ads::instance = nullptr;

Ads::Ads() : adCooldown(&Analytics::getAdCooldown), openAd(&Analytics::getOpenAd) {}

// Must be called without mutex_ held, and so must info() and error(): off the main thread it takes
// that lock to queue the work.
void Ads::onMain(std::function<void()> work) {
  if (std::this_thread::get_id() == mainThread_) {
    work();
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  mainWork_.push_back(std::move(work));
}

void Ads::info(std::string line) {
  onMain([line = std::move(line)] { engine::Log::info(line); });
}

void Ads::error(std::string line) {
  onMain([line = std::move(line)] { engine::Log::error(line); });
}

// --- Start-up chain ---------------------------------------------------------------

void Ads::awake() {
  instance = this;
  // Set before the first request, because onMain() compares against it as soon as a callback logs.
  mainThread_ = std::this_thread::get_id();
  network_ = scene().services().find<AdNetwork>();
  if (!network_) return;
  // No request parameters are set.
  network_->consent().requestInfoUpdate(
      [this](std::optional<AdError> error) { OnConsentInfoUpdated(error); });
}

void Ads::OnConsentInfoUpdated(std::optional<AdError> consentError) {
  if (consentError) {
    failed_ = true;
    error(consentError->text());
    return;
  }
  network_->consent().loadAndShowFormIfRequired(
      [this](std::optional<AdError> formError) { onConsentForm(formError); });
}

void Ads::onConsentForm(std::optional<AdError> formError) {
  if (formError) {
    failed_ = true;
    error(formError->text());
    return;
  }
  refused_ = !network_->consent().canRequestAds();
  if (!refused_) initializeNetwork();
}

// Initialised twice over; the ads load only once the second has completed.
void Ads::initializeNetwork() {
  // Both the start-up chain and reopenConsent() can get here; the exchange lets the first through
  // and turns later calls away, so the ads are not loaded a second time.
  if (started_.exchange(true)) return;
  network_->initialize([this](const std::string&) {
    network_->initialize([this](const std::string&) {
      running_ = true;
      if (openAd && openAd()) LoadAppOpenAd();
      LoadInterstitialAd();
      LoadRewardedAd();
    });
  });
}

void Ads::reopenConsent() {
  Ads* ads = instance;
  if (!ads || !ads->network_) return;
  ads->network_->consent().showPrivacyOptionsForm([ads](std::optional<AdError> formError) {
    if (formError) {
      ads->error(formError->text());
      return;
    }
    // If the network has already started, an answer that allows ads only clears refused_.
    ads->refused_ = !ads->network_->consent().canRequestAds();
    if (!ads->refused_) ads->initializeNetwork();
  });
}

// The network's main-thread turn first, so its callbacks of this frame have
// run; then what they handed over, in order; then the skip.
void Ads::update(float) {
  if (network_) network_->frame(scene().services().time.time);
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so that the items run without the lock: they may take it themselves. Work queued
    // by another thread meanwhile waits for the next update.
    work.swap(mainWork_);
  }
  for (auto& item : work) item();
  // Read and cleared in one step, so one close gives one skip; two closes before the same update
  // also give one.
  if (isReward.exchange(false)) MapManager::skipReward();
}

void Ads::onDestroy() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto* ad : {&_interstitialAd, &appOpenAd, &rewardedAd})
    if (*ad) (*ad)->destroy();
  if (_bannerView) _bannerView->destroy();
  if (instance == this) instance = nullptr;
}

// --- Banner ---------------------------------------------------------------------

void Ads::CreateBannerView() {
  info("Creating banner view");
  std::shared_ptr<BannerView> view;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (_bannerView) {
      _bannerView->destroy();
      _bannerView = nullptr;
    }
  }
  view = network_->createBanner(AdUnits::banner(), network_->bannerSize(AdNetwork::kFullWidth),
                                AdPosition::Bottom);
  // The handlers are in place before the view is stored, so LoadAdBanner() cannot load a view that
  // nobody listens to.
  ListenToAdEvents(*view);
  std::lock_guard<std::mutex> lock(mutex_);
  _bannerView = view;
}

void Ads::LoadAdBanner() {
  if (!network_) return;
  bool held = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held = _bannerView != nullptr;
  }
  if (!held) CreateBannerView();
  const AdRequest request;
  info("Loading banner ad.");
  std::shared_ptr<BannerView> view;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    view = _bannerView;
  }
  // The local shared_ptr keeps the view alive through load() even if destroyBanner() lets go of it
  // meanwhile.
  if (view) view->load(request);
}

void Ads::tryloadBanner() {
  Ads* ads = instance;
  if (!ads) return;
  {
    std::lock_guard<std::mutex> lock(ads->mutex_);
    if (ads->_bannerView) {
      ads->_bannerView->destroy();
      ads->_bannerView = nullptr;
    }
  }
  const engine::Screen& screen = ads->scene().services().screen;
  const float ratio = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  // Only tall, narrow screens get a banner: 1080 x 2400 gives 0.45 and loads one, 1080 x 1920
  // gives 0.5625 and does not. The old banner is gone in either case.
  if (ratio < 0.48f) ads->LoadAdBanner();
}

void Ads::destroyBanner() {
  Ads* ads = instance;
  if (!ads) return;
  std::lock_guard<std::mutex> lock(ads->mutex_);
  if (!ads->_bannerView) return;
  ads->_bannerView->destroy();
  ads->_bannerView = nullptr;
}

// Started by loadFailed, so each failure leads to another attempt two seconds later, with no limit
// on their number. The attempt reuses the view still held, or creates one if there is none.
engine::Routine Ads::retryBanner() {
  co_await engine::waitSeconds(2.0f);
  LoadAdBanner();
}

void Ads::ListenToAdEvents(BannerView& bannerView) {
  // A plain pointer, because a shared_ptr captured in the view's own events would keep the view
  // alive for ever.
  BannerView* view = &bannerView;
  bannerView.events.loaded = [this, view] {
    info("Banner view loaded an ad with response : " + view->responseInfo());
  };
  bannerView.events.loadFailed = [this](const AdError& loadError) {
    onMain([this] { startRoutine(retryBanner()); });
    error("Banner view failed to load an ad with error : " + loadError.text());
  };
  bannerView.events.paid = [this](const AdValue& value) {
    info("Banner view paid " + std::to_string(value.value) + " " + value.currency + ".");
  };
  bannerView.events.impression = [this] { info("Banner view recorded an impression."); };
  bannerView.events.clicked = [this] { info("Banner view was clicked."); };
  bannerView.events.opened = [this] { info("Banner view full screen content opened."); };
  bannerView.events.closed = [this] { info("Banner view full screen content closed."); };
}

}  // namespace game
