// The advertising network and its consent service as the game sees them:
// the calls Ads makes and the events it hears. A phone's ad SDK can sit
// behind this; here the local layer does (LocalAdNetwork.h).
//
// Callbacks and events may arrive on a thread of the network's own. The
// network calls frame() once per frame on the main thread; a network that
// needs no main-thread turn ignores it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class AdPresenter;

struct AdError {
  int code = 0;
  std::string message;
  // "Code: 3, Message: No fill."
  std::string text() const;
};

// The paid event: micros of the currency.
struct AdValue {
  std::int64_t value = 0;
  std::string currency;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

// A new ad request carries no extras; whether ads may be personalised is the
// consent service's answer, which the network reads itself.
struct AdRequest {};

enum class AdFormat { Interstitial, AppOpen, Rewarded, Banner };
const char* adFormatName(AdFormat format);

using AdCallback = std::function<void(std::optional<AdError>)>;

struct FullScreenAdEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failedToOpen;
};

// A loaded interstitial, app-open or rewarded ad. Its events are set before
// it is shown (in the load callback) and then left alone.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool canShow() const = 0;
  // A rewarded ad calls `onReward` when the player has earned it.
  virtual void show(std::function<void(const AdReward&)> onReward = {}) = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;

  FullScreenAdEvents events;
};

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
};

struct AdSize {
  int width = 0;  // pixels
  int height = 0;
};

enum class AdPosition { Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;

  BannerEvents events;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual void requestInfoUpdate(AdCallback done) = 0;
  // Asks the player when no answer is kept; `done` once answered (or at
  // once when nothing needs asking).
  virtual void loadAndShowFormIfRequired(AdCallback done) = 0;
  // Asks again, whatever the kept answer (the settings screen's choice).
  virtual void showPrivacyOptionsForm(AdCallback done) = 0;
  virtual bool canRequestAds() const = 0;
};

class AdNetwork {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
  // The width that means "the whole screen" for bannerSize.
  static constexpr int kFullWidth = -1;

  virtual ~AdNetwork() = default;
  virtual ConsentService& consent() = 0;
  // `done` carries the network's status text.
  virtual void initialize(std::function<void(const std::string& status)> done) = 0;
  virtual void load(AdFormat format, const std::string& unitId, const AdRequest& request,
                    LoadCallback done) = 0;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  // The anchored adaptive banner size for the screen's orientation at
  // `width` pixels (kFullWidth: the screen's).
  virtual AdSize bannerSize(int width) const = 0;
  // The main thread's turn, once per frame with the game time.
  virtual void frame(double /*gameTime*/) {}
  // Where a network that draws with the game's own toolkit draws (the local
  // layer); null while no scene shows screens. A phone's SDK draws its own.
  virtual void usePresenter(AdPresenter* /*presenter*/) {}
  // The screen's size in pixels, when it changes (main thread); a phone's
  // SDK knows its screen.
  virtual void screenChanged(int /*width*/, int /*height*/) {}
  // A full-screen ad or the consent form covers the game.
  virtual bool coversGame() const { return false; }
};

}  // namespace game
