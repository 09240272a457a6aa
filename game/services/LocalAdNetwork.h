// Our own ad network, for the desktop and the browser, behind AdNetwork:
// loads take their time and fill at a rate (LocalAdSettings), a shown ad is
// a full-screen test ad of the game's own UI with a countdown and a close
// control, a banner is a strip along the bottom, and consent is asked by a
// dialog of ours whose answer is kept in the store ("adConsent": 1 allowed,
// 2 refused). Callbacks and events run on the layer's own thread
// (AdWorker); what touches the screens, the store or the trace waits for
// the main thread's frame().
//
// Trace kinds: "ad" (event request, load, fail, show, close, paid, reward;
// with the format) and "consent" (event update, asked, answered with the
// answer, error). No unit identifier is ever written.
#pragma once

#include "engine/core/Trace.h"
#include "game/services/AdNetwork.h"
#include "game/services/AdWorker.h"
#include "game/services/LocalAdSettings.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace engine {
class KeyValueStore;
}  // namespace engine

namespace game {

inline constexpr const char* kAdConsentKey = "adConsent";

class LocalAdNetwork : public AdNetwork, private ConsentService {
 public:
  // `store` keeps the consent answer (required); `trace` may be null. Both
  // outlive the network and are used on the main thread only.
  LocalAdNetwork(LocalAdSettings settings, engine::KeyValueStore* store, engine::Trace* trace);
  ~LocalAdNetwork() override;
  // Main thread, before the scene whose components took callbacks goes:
  // no callback of this network runs after it returns, and none is held.
  void stopCallbacks();

  ConsentService& consent() override { return *this; }
  void initialize(std::function<void(const std::string& status)> done) override;
  void load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadCallback done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  AdSize bannerSize(int width) const override;
  void frame(double gameTime) override;
  void usePresenter(AdPresenter* presenter) override;
  bool coversGame() const override;

  void screenChanged(int width, int height) override;
  const LocalAdSettings& settings() const { return settings_; }

 private:
  class LocalFullScreenAd;
  class LocalBanner;

  // ConsentService
  void requestInfoUpdate(AdCallback done) override;
  void loadAndShowFormIfRequired(AdCallback done) override;
  void showPrivacyOptionsForm(AdCallback done) override;
  bool canRequestAds() const override;

  void askForConsent(AdCallback done);
  // From any thread: runs on the main thread at its next frame().
  void onMain(std::function<void()> task);
  void trace(const char* kind, engine::TraceFields fields);
  bool draw(double chance);  // from any thread

  LocalAdSettings settings_;
  engine::KeyValueStore* store_;
  engine::Trace* trace_;
  std::thread::id mainThread_;
  AdPresenter* presenter_ = nullptr;  // main thread
  std::atomic<bool> hasPresenter_{false};
  std::atomic<int> consent_{0};  // the kept answer: 0 none yet, 1 allowed, 2 refused
  std::atomic<int> screenWidth_{0};
  std::atomic<int> screenHeight_{0};

  std::mutex mutex_;  // guards random_ and mainTasks_
  std::mt19937 random_;
  std::vector<std::function<void()>> mainTasks_;
  std::atomic<int> shownBanner_{0};  // the banner view on screen, 0 none
  std::atomic<int> nextBannerId_{1};
  std::atomic<int> adsLoaded_{0};  // numbers the ads in their response text
  // Last: its thread goes first when the network is destroyed, before what
  // its tasks use.
  AdWorker worker_;
};

}  // namespace game
