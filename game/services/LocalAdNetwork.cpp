/*
 * Simulates an ad SDK inside the game, with delays from the clock and failures from random draws.
 * Work crosses between two sides: timed callbacks are posted to worker_, while tasks for the
 * presenter, the store or the trace queue in mainTasks_ until frame() runs them. A loaded
 * full-screen ad passes from load() to the caller, then through show() to the presenter, whose
 * close and click answers return over the worker to the ad's events. Flags and ids read by both
 * sides are atomics; the queue and the random generator share one mutex. Without an allowed
 * consent answer, both kinds of load fail.
 */
#include "game/services/LocalAdNetwork.h"

#include "engine/storage/KeyValueStore.h"
#include "game/services/AdPresenter.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr double kInitializeSeconds = 0.1;
constexpr double kConsentUpdateSeconds = 0.2;
// These codes go into AdError for the load and open steps; the consent steps below pass their own
// numbers directly.
constexpr int kNoFill = 3;
constexpr int kNoConsent = 8;
constexpr int kOpenFailed = 1;

// A fixed amount per format, in millionths of the currency sent beside it: 4200 with "USD" is
// 0.0042 dollars.
std::int64_t paidMicros(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return 4200;
    case AdFormat::AppOpen:
      return 2500;
    case AdFormat::Rewarded:
      return 9000;
    case AdFormat::Banner:
      return 300;
  }
  return 0;
}

// Wording for the test ad's screen. It is kept apart from adFormatName(), whose "appOpen" spelling
// goes into the trace.
const char* testFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::AppOpen:
      return "app open";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "";
}

}  // namespace

// Code 3 with the message "No fill." reads "Code: 3, Message: No fill."
std::string AdError::text() const {
  return "Code: " + std::to_string(code) + ", Message: " + message;
}

// The result is a string literal, so callers may hold the bare pointer across threads and in
// queued tasks.
const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::AppOpen:
      return "appOpen";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "";
}

// --- Full-screen ads --------------------------------------------------------------

class LocalAdNetwork::LocalFullScreenAd : public FullScreenAd,
                                          public std::enable_shared_from_this<LocalFullScreenAd> {
 public:
  LocalFullScreenAd(LocalAdNetwork& network, AdFormat format, int number)
      : network_(network), format_(format), number_(number) {}

  // Reads atomics alone, so a callback on the worker may ask without touching presenter_, which
  // belongs to the main thread.
  bool canShow() const override { return !shown_ && !destroyed_ && network_.hasPresenter_; }

  void show(std::function<void(const AdReward&)> onReward) override {
    // The exchange makes an ad good for one show: of two competing calls, one sees false and goes
    // on. A destroyed ad returns silently, with no failure event.
    if (shown_.exchange(true) || destroyed_) return;
    // The queued task owns a reference, so the ad survives until it is presented even if the
    // caller lets go of it.
    auto self = shared_from_this();
    network_.onMain([self, onReward = std::move(onReward)]() mutable { self->present(std::move(onReward)); });
  }

  // Blocks a later show(); an ad already queued or on screen still runs through to its close.
  void destroy() override { destroyed_ = true; }

  std::string responseInfo() const override {
    return std::string("{\"network\": \"local\", \"format\": \"") + adFormatName(format_) +
           "\", \"ad\": " + std::to_string(number_) + "}";
  }

 private:
  // Main thread.
  void present(std::function<void(const AdReward&)> onReward) {
    LocalAdNetwork& network = network_;
    auto self = shared_from_this();
    const char* format = adFormatName(format_);
    // The presenter is tested again because it may have gone since show() queued this task.
    // Testing it first also means a missing screen uses up no random draw.
    if (!network.presenter_ || network.draw(network.settings_.openFailRate)) {
      const AdError error{
          kOpenFailed, network.presenter_ ? "The test ad could not be opened." : "No screen to show it on."};
      network.trace("ad",
                    {{"event", "fail"}, {"format", format}, {"stage", "open"}, {"error", error.text()}});
      // Posted rather than called, so that the handler runs on the worker like the ad's other
      // events.
      network.worker_.post(0.0, [self, error] {
        if (self->events.failedToOpen) self->events.failedToOpen(error);
      });
      return;
    }
    network.trace("ad", {{"event", "show"}, {"format", format}});
    // The closures below hold self, which keeps the ad alive for as long as the presenter keeps
    // the request.
    TestAdRequest request;
    request.format = testFormatName(format_);
    request.countdown = network.settings_.countdown;
    request.closed = [self, onReward = std::move(onReward)](bool watched) {
      LocalAdNetwork& on = self->network_;
      const char* name = adFormatName(self->format_);
      // Three things must hold: the ad ran long enough to count, its format is rewarded, and a
      // reward callback was given. If one is missing, neither the callback nor the reward trace
      // happens.
      const bool rewarded = watched && self->format_ == AdFormat::Rewarded && onReward;
      if (rewarded)
        on.trace("ad", {{"event", "reward"}, {"format", name}, {"type", "skip"}, {"amount", 1.0}});
      on.trace("ad", {{"event", "close"}, {"format", name}, {"watched", watched}});
      // One task carries both calls, so the reward arrives before the closed event and a closed
      // handler can rely on it.
      on.worker_.post(0.0, [self, rewarded, onReward] {
        if (rewarded) onReward(AdReward{"skip", 1.0});
        if (self->events.closed) self->events.closed();
      });
    };
    request.clicked = [self] {
      LocalAdNetwork& on = self->network_;
      on.trace("ad", {{"event", "click"}, {"format", adFormatName(self->format_)}});
      on.worker_.post(0.0, [self] {
        if (self->events.clicked) self->events.clicked();
      });
    };
    network.presenter_->presentAd(std::move(request));
    const AdValue value{paidMicros(format_), "USD"};
    network.trace("ad", {{"event", "paid"},
                         {"format", format},
                         {"value", static_cast<long long>(value.value)},
                         {"currency", value.currency}});
    // This is posted after presentAd() has returned, so a presenter should report closed later and
    // not from inside that call if closed is to follow opened.
    network.worker_.post(0.0, [self, value] {
      if (self->events.opened) self->events.opened();
      if (self->events.impression) self->events.impression();
      if (self->events.paid) self->events.paid(value);
    });
  }

  LocalAdNetwork& network_;
  const AdFormat format_;
  const int number_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
};

// --- Banner -------------------------------------------------------------------------

class LocalAdNetwork::LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  // Ids come from nextBannerId_, which starts at 1; that leaves 0 free to mean that no banner is
  // on screen.
  LocalBanner(LocalAdNetwork& network, AdSize size, int id) : network_(network), size_(size), id_(id) {}

  void load(const AdRequest&) override {
    LocalAdNetwork& network = network_;
    if (destroyed_) return;
    auto self = shared_from_this();
    if (!network.canRequestAds()) {
      // The refusal is known at once but still goes through the worker, so loadFailed does not run
      // inside the caller's load().
      network.worker_.post(0.0, [self] {
        if (self->events.loadFailed)
          self->events.loadFailed({kNoConsent, "Ads are not allowed without consent."});
      });
      return;
    }
    network.trace("ad", {{"event", "request"}, {"format", "banner"}, {"personalised", true}});
    network.worker_.post(network.settings_.loadDelay, [self] {
      LocalAdNetwork& on = self->network_;
      // A banner destroyed during the load delay ends here without an event.
      if (self->destroyed_) return;
      if (!on.draw(on.settings_.fillRate)) {
        const AdError error{kNoFill, "No fill."};
        on.trace("ad", {{"event", "fail"}, {"format", "banner"}, {"stage", "load"}, {"error", error.text()}});
        if (self->events.loadFailed) self->events.loadFailed(error);
        return;
      }
      self->loaded_ = true;
      // The newest loaded banner takes over the strip. If banner 1 was up and banner 2 loads, the
      // value becomes 2, and a later destroy() of banner 1 leaves the strip alone.
      on.shownBanner_ = self->id_;
      const AdValue value{paidMicros(AdFormat::Banner), "USD"};
      on.trace("ad", {{"event", "load"}, {"format", "banner"}});
      on.onMain([self] {
        LocalAdNetwork& main = self->network_;
        // Between the worker's step and this frame the banner may have been destroyed or replaced,
        // or the screen may have gone, so all three are checked again.
        if (self->destroyed_ || main.shownBanner_ != self->id_ || !main.presenter_) return;
        // The presenter keeps the tap callback as long as it likes; a weak pointer stops that from
        // keeping the banner alive.
        const std::weak_ptr<LocalBanner> banner = self;
        main.presenter_->showBanner(self->size_.height,
                                    "TEST AD  -  banner " + std::to_string(self->size_.width) + "x" +
                                        std::to_string(self->size_.height),
                                    [banner] {
                                      if (const auto shown = banner.lock()) shown->click();
                                    });
        main.trace("ad", {{"event", "show"}, {"format", "banner"}});
      });
      on.trace("ad", {{"event", "paid"},
                      {"format", "banner"},
                      {"value", static_cast<long long>(value.value)},
                      {"currency", value.currency}});
      // These events may run before the strip is drawn, since drawing waits for the main thread.
      if (self->events.loaded) self->events.loaded();
      if (self->events.impression) self->events.impression();
      if (self->events.paid) self->events.paid(value);
    });
  }

  void destroy() override {
    if (destroyed_.exchange(true)) return;
    LocalAdNetwork& network = network_;
    int shown = id_;
    // Clears the id if this banner still holds the strip. On a mismatch the exchange fails, and a
    // banner that has taken over stays up.
    if (!network.shownBanner_.compare_exchange_strong(shown, 0)) return;
    // Needs a shared_ptr owner, so destroy() must not be called from a destructor.
    auto self = shared_from_this();
    network.onMain([self] {
      // Another banner may have loaded before this task runs; its id is then in shownBanner_ and
      // its strip must not be blanked.
      if (self->network_.shownBanner_ == 0 && self->network_.presenter_)
        self->network_.presenter_->showBanner(0, "");
      self->network_.trace("ad", {{"event", "close"}, {"format", "banner"}});
    });
  }

  // Main thread: the strip on screen was tapped.
  void click() {
    LocalAdNetwork& network = network_;
    // A tap can still arrive from a strip whose banner was just destroyed or replaced; it is
    // ignored.
    if (destroyed_ || network.shownBanner_ != id_) return;
    network.trace("ad", {{"event", "click"}, {"format", "banner"}});
    auto self = shared_from_this();
    network.worker_.post(0.0, [self] {
      if (self->events.clicked) self->events.clicked();
    });
  }

  std::string responseInfo() const override {
    // Empty until the first successful load.
    if (!loaded_) return "";
    return "{\"network\": \"local\", \"format\": \"banner\", \"size\": \"" + std::to_string(size_.width) +
           "x" + std::to_string(size_.height) + "\"}";
  }

 private:
  LocalAdNetwork& network_;
  const AdSize size_;
  const int id_;
  std::atomic<bool> destroyed_{false};
  std::atomic<bool> loaded_{false};
};

// --- The network ------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, engine::KeyValueStore* store, engine::Trace* trace)
    : settings_(settings),
      store_(store),
      trace_(trace),
      mainThread_(std::this_thread::get_id()),
      random_(settings.seed),
      worker_(settings.lockstep) {
  // A stored value other than 1 or 2 counts as no answer: a 7 becomes 0 and the dialog is asked
  // again. The constructor must run on the main thread, because it records the current thread as
  // such.
  const int kept = store_ ? store_->getInt(kAdConsentKey, 0) : 0;
  consent_ = kept == 1 || kept == 2 ? kept : 0;
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::stopCallbacks() {
  // The worker stops first, so that its callbacks cannot queue further main tasks after the swap
  // below.
  worker_.stop();
  // Declared before the lock and so destroyed after it is released. Destroying the tasks can run
  // destructors of what they captured, and those must be free to take the mutex.
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(mainTasks_);
}

void LocalAdNetwork::onMain(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  mainTasks_.push_back(std::move(task));
}

void LocalAdNetwork::trace(const char* kind, engine::TraceFields fields) {
  if (!trace_) return;
  if (std::this_thread::get_id() == mainThread_ && !worker_.onWorker()) {
    trace_->write(kind, fields);
    return;
  }
  // Only the pointer of kind is captured, so callers must pass a string literal. The fields are
  // owned by the task.
  onMain([this, kind, fields = std::move(fields)] { trace_->write(kind, fields); });
}

bool LocalAdNetwork::draw(double chance) {
  // The two bounds skip the generator. With the default rates of 1 and 0 no number is drawn, so
  // the seed has no effect then.
  if (chance >= 1.0) return true;
  if (chance <= 0.0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

// The main thread's turn: what waits for it (screens, store, trace), then
// the worker's due callbacks, until neither has anything left for now. A
// callback that posts for now runs in the same frame.
void LocalAdNetwork::frame(double gameTime) {
  // The bound keeps callbacks that go on posting for now from holding the frame forever; what is
  // left waits for the next frame.
  for (int round = 0; round < 64; ++round) {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Swapped out so that the tasks run unlocked: many of them call onMain() or draw(), which
      // take this same mutex.
      tasks.swap(mainTasks_);
    }
    for (auto& task : tasks) task();
    worker_.settle(gameTime);
    std::lock_guard<std::mutex> lock(mutex_);
    if (mainTasks_.empty()) return;
  }
}

void LocalAdNetwork::usePresenter(AdPresenter* presenter) {
  presenter_ = presenter;
  // An atomic copy of whether a screen exists, for canShow() on other threads.
  hasPresenter_ = presenter != nullptr;
}

bool LocalAdNetwork::coversGame() const {
  return presenter_ && presenter_->fullScreenUp();
}

void LocalAdNetwork::screenChanged(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void LocalAdNetwork::initialize(std::function<void(const std::string& status)> done) {
  // done is called without a check, so it must not be empty.
  worker_.post(kInitializeSeconds, [done = std::move(done)] { done("local ad network ready"); });
}

void LocalAdNetwork::load(AdFormat format, const std::string&, const AdRequest&, LoadCallback done) {
  const char* name = adFormatName(format);
  if (!canRequestAds()) {
    worker_.post(0.0, [done = std::move(done)] {
      done(nullptr, AdError{kNoConsent, "Ads are not allowed without consent."});
    });
    return;
  }
  trace("ad", {{"event", "request"}, {"format", name}, {"personalised", true}});
  // The unit id and request details play no part. done gets either an ad and no error, or a null
  // ad and an error.
  worker_.post(settings_.loadDelay, [this, format, name, done = std::move(done)] {
    if (!draw(settings_.fillRate)) {
      const AdError error{kNoFill, "No fill."};
      trace("ad", {{"event", "fail"}, {"format", name}, {"stage", "load"}, {"error", error.text()}});
      done(nullptr, error);
      return;
    }
    trace("ad", {{"event", "load"}, {"format", name}});
    // Numbers start at 1, and loads that fail use none up.
    done(std::make_shared<LocalFullScreenAd>(*this, format, ++adsLoaded_), std::nullopt);
  });
}

std::shared_ptr<BannerView> LocalAdNetwork::createBanner(const std::string&, AdSize size, AdPosition) {
  return std::make_shared<LocalBanner>(*this, size, nextBannerId_++);
}

// As a phone's anchored adaptive banner: about 50 density-independent
// pixels on a phone held upright, which is about 1/8 of its width.
AdSize LocalAdNetwork::bannerSize(int width) const {
  // On a 1080 by 1920 screen, full width gives 1080 * 0.128 = 138.24, within 108 to 216, so the
  // height is 138. Turned to 1920 by 1080 it gives 245.76, which is cut to 216. Before the first
  // screenChanged() the height is 0.
  const int screenWidth = screenWidth_;
  const int screenHeight = screenHeight_;
  const int w = width == kFullWidth ? screenWidth : width;
  const int shortSide = std::min(screenWidth, screenHeight);
  const int height = static_cast<int>(std::lround(std::clamp(w * 0.128, shortSide * 0.1, shortSide * 0.2)));
  return {w, height};
}

// --- Consent ------------------------------------------------------------------------

void LocalAdNetwork::requestInfoUpdate(AdCallback done) {
  const bool fail = settings_.consentError;
  trace("consent", {{"event", "update"}});
  // Success changes nothing in consent_; the kept answer was already read by the constructor.
  worker_.post(kConsentUpdateSeconds, [this, fail, done = std::move(done)] {
    if (fail) {
      const AdError error{2, "The consent information could not be updated (no connection)."};
      trace("consent", {{"event", "error"}, {"step", "update"}, {"error", error.text()}});
      done(error);
      return;
    }
    done(std::nullopt);
  });
}

void LocalAdNetwork::loadAndShowFormIfRequired(AdCallback done) {
  // A refusal counts as an answer too, so the player is not asked again here;
  // showPrivacyOptionsForm() is the way to change it.
  if (consent_ != 0) {
    worker_.post(0.0, [done = std::move(done)] { done(std::nullopt); });
    return;
  }
  askForConsent(std::move(done));
}

void LocalAdNetwork::showPrivacyOptionsForm(AdCallback done) {
  askForConsent(std::move(done));
}

void LocalAdNetwork::askForConsent(AdCallback done) {
  if (settings_.formError) {
    worker_.post(0.0, [this, done = std::move(done)] {
      const AdError error{5, "The consent form could not be loaded."};
      trace("consent", {{"event", "error"}, {"step", "form"}, {"error", error.text()}});
      done(error);
    });
    return;
  }
  // Presenting belongs to the main thread, while this may be called from a callback on the worker.
  onMain([this, done = std::move(done)]() mutable {
    if (!presenter_) {
      worker_.post(0.0, [this, done = std::move(done)] {
        const AdError error{6, "No screen to show the consent form on."};
        trace("consent", {{"event", "error"}, {"step", "form"}, {"error", error.text()}});
        done(error);
      });
      return;
    }
    trace("consent", {{"event", "asked"}});
    presenter_->presentConsent([this, done = std::move(done)](bool granted) {
      // Set before done is posted, so canRequestAds() already gives the new answer inside done. A
      // refusal also ends without an error, so callers must ask canRequestAds() rather than judge
      // by the error.
      consent_ = granted ? 1 : 2;
      if (store_) store_->setInt(kAdConsentKey, granted ? 1 : 2);
      trace("consent", {{"event", "answered"}, {"answer", granted ? "allowed" : "refused"}});
      worker_.post(0.0, [done] { done(std::nullopt); });
    });
  });
}

bool LocalAdNetwork::canRequestAds() const {
  // No answer yet and a refusal both come out as false.
  return consent_ == 1;
}

}  // namespace game
