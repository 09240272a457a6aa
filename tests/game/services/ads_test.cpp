// Ads over the local ad layer, in a headless scene with the screens: the
// start-up chain, consent, the interstitial's cooldown, the rewarded skip,
// the banner's ratio rule, failures and the log lines. The layer's
// callbacks run on its own thread, so these run under ThreadSanitizer too.
#include "game/services/Ads.h"
#include "engine/core/Log.h"
#include "game/services/AdUnits.h"
#include "game/services/LocalAdNetwork.h"
#include "game/ui/AdScreen.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::GameWorld;
using testing_support::straightLevel;

// Every call Ads makes of the network, in order, on whichever thread.
class RecordingNetwork : public game::AdNetwork, private game::ConsentService {
 public:
  // Only a reference is kept, so the wrapped network must outlive this one; the fixture declares
  // it first for that reason.
  explicit RecordingNetwork(game::AdNetwork& inner) : inner_(inner) {}

  std::vector<std::string> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  // Hands out this object instead of the inner service, so that consent calls pass through the
  // private overrides below and land in the same ordered list as the loads.
  game::ConsentService& consent() override { return *this; }
  void initialize(std::function<void(const std::string&)> done) override {
    // Noted before it is forwarded, so a callback that leads to another call cannot get ahead of
    // this one in the list.
    note("initialize");
    inner_.initialize(std::move(done));
  }
  void load(game::AdFormat format, const std::string& unitId, const game::AdRequest& request,
            LoadCallback done) override {
    // The unit's identifier is not recorded, only whether its form is wrong. A malformed one
    // changes the text, so the tests that compare the exact list of calls would fail.
    note(std::string("load ") + game::adFormatName(format) + (game::isAdUnitId(unitId) ? "" : " (bad unit)"));
    inner_.load(format, unitId, request, std::move(done));
  }
  std::shared_ptr<game::BannerView> createBanner(const std::string& unitId, game::AdSize size,
                                                 game::AdPosition position) override {
    note("banner");
    return inner_.createBanner(unitId, size, position);
  }
  // From here to coversGame() the calls are passed on without a note: they are per-frame or layout
  // traffic and would drown the list the tests compare.
  game::AdSize bannerSize(int width) const override { return inner_.bannerSize(width); }
  void frame(double gameTime) override { inner_.frame(gameTime); }
  void usePresenter(game::AdPresenter* presenter) override { inner_.usePresenter(presenter); }
  void screenChanged(int width, int height) override { inner_.screenChanged(width, height); }
  bool coversGame() const override { return inner_.coversGame(); }

 private:
  void requestInfoUpdate(game::AdCallback done) override {
    note("consent update");
    inner_.consent().requestInfoUpdate(std::move(done));
  }
  void loadAndShowFormIfRequired(game::AdCallback done) override {
    note("consent form");
    inner_.consent().loadAndShowFormIfRequired(std::move(done));
  }
  void showPrivacyOptionsForm(game::AdCallback done) override {
    note("privacy form");
    inner_.consent().showPrivacyOptionsForm(std::move(done));
  }
  // A question, not a request, so it is not noted either.
  bool canRequestAds() const override { return inner_.consent().canRequestAds(); }

  void note(std::string call) {
    // Calls may come from the main thread or from the layer's, so the list is written and copied
    // under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }

  game::AdNetwork& inner_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Log lines and the thread each was written on.
class ThreadedLog {
 public:
  ThreadedLog() {
    // The sink captures `this`, so the destructor must remove it before the object goes.
    sink_ = engine::Log::addSink([this](engine::LogLevel level, const std::string& line) {
      // Debug lines are dropped, so the tests that compare whole lists do not depend on them.
      if (level == engine::LogLevel::Debug) return;
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      // main_ is the thread that built this object, which for the fixture is the one running the
      // test. A line from another thread goes into both lists.
      if (std::this_thread::get_id() != main_) offMain_.push_back(line);
    });
  }
  ~ThreadedLog() { engine::Log::removeSink(sink_); }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<std::string> offMain() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offMain_;
  }
  bool has(const std::string& line) const {
    // Searches a copy, so the lock is not held while comparing and logging can go on.
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // The lines that start with one of `prefixes`, in order.
  std::vector<std::string> starting(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const auto& line : lines())
      for (const char* prefix : prefixes)
        if (line.rfind(prefix, 0) == 0) {
          out.push_back(line);
          // A line that matches two prefixes is still listed once.
          break;
        }
    return out;
  }

 private:
  int sink_ = 0;
  std::thread::id main_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> offMain_;
};

// Members are destroyed in reverse order: the world with its scene, then the log, then the
// recording network, and last the local one it refers to. A test sets `cooldown` or `openAd`,
// calls start(), moves game time on through `world`, and then reads calls, trace and log.
struct AdsFixture : ::testing::Test {
  // Declared before the world: the network outlives the scene that uses it.
  std::unique_ptr<game::LocalAdNetwork> local;
  std::unique_ptr<RecordingNetwork> network;
  ThreadedLog log;
  GameWorld world{{straightLevel("One", 2000.0f), straightLevel("Two"), straightLevel("Three")}};
  // Ads reads this and openAd through the functions set in start(), so a change takes effect at
  // the next question, even in the middle of a run.
  float cooldown = 40.0f;
  // Counts the store's "save" operations from start() on; other operations on the store do not add
  // to it.
  int saves = 0;
  bool openAd = false;

  // consent: the answer kept from an earlier run (0 none, 1 allowed, 2 refused).
  void start(game::LocalAdSettings settings = {}, int consent = 1) {
    // Overrides whatever the test passed. The rewarded tests rely on it: 1.5 s on screen is past
    // this countdown and 0.3 s is not.
    settings.countdown = 1.0f;
    // Must be in the store before the world loads, as the start-up chain reads it. With 0 the key
    // stays unset, which is a first run.
    if (consent) world.store().setInt(game::kAdConsentKey, consent);
    world.store().setWriteObserver(
        [this](const char* operation, const std::string&, const engine::StoreEntry*) {
          if (std::string(operation) == "save") ++saves;
        });
    local = std::make_unique<game::LocalAdNetwork>(settings, &world.store(), world.session().config().trace);
    network = std::make_unique<RecordingNetwork>(*local);
    // The network has to be in the session's config before load(), because the start-up chain
    // begins with the loaded scene.
    world.session().config().ads = network.get();
    world.load();
    // Set only after load(), since ads() needs the instance that the scene provides.
    ads().adCooldown = [this] { return cooldown; };
    ads().openAd = [this] { return openAd; };
  }
  // Dereferences the instance unchecked, so it may be used only after start().
  game::Ads& ads() { return *game::Ads::instance; }
  game::AdScreen& screen() { return *world.session().parts().screens.adScreen; }
  // Picks the trace lines of kind "ad" with this event, in order; the tests here ask for
  // "request", "show" and "click".
  std::vector<nlohmann::json> adEvents(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (auto& line : world.traced("ad"))
      if (line["event"] == event) out.push_back(line);
    return out;
  }
  void TearDown() override {
    // Runs after every test built on this fixture, so one log line written straight from a layer
    // callback, without going through the main thread, fails whichever test caused it.
    EXPECT_EQ(log.offMain(), std::vector<std::string>()) << "log lines off the main thread";
  }
};

TEST_F(AdsFixture, TheStartUpChainAsksConsentInitialisesTwiceThenLoadsAppOpenInterstitialRewarded) {
  // Set before start(), because the chain asks for it when deciding whether to load an app-open
  // ad.
  openAd = true;
  start();
  world.seconds(3.0);
  EXPECT_EQ(network->calls(),
            (std::vector<std::string>{"consent update", "consent form", "initialize", "initialize",
                                      "load appOpen", "load interstitial", "load rewarded"}));
  // The app-open ad is shown as soon as it has loaded, once.
  EXPECT_TRUE(log.has("OpenAppAd"));
  EXPECT_TRUE(log.has("Showing app open ad."));
  EXPECT_TRUE(screen().fullScreenUp());
  screen().closeAd();
  world.seconds(3.0);
  // Three more seconds after the close still give one show, so closing does not bring up another
  // app-open ad.
  EXPECT_EQ(adEvents("show").size(), 1u);
  // The list is exact, so it also proves that no second app-open ad is loaded after the close. The
  // ad's number is 1 because it is the first of the chain to load.
  EXPECT_EQ(log.starting({"App open ad", "Loading the app", "OpenAppAd", "Showing app"}),
            (std::vector<std::string>{
                "Loading the app open ad.",
                "App open ad loaded with response : {\"network\": \"local\", \"format\": "
                "\"appOpen\", \"ad\": 1}",
                "OpenAppAd", "Showing app open ad.", "App open ad full screen content opened.",
                "App open ad recorded an impression.", "App open ad paid 2500 USD.",
                "App open ad full screen content closed."}));
}

TEST_F(AdsFixture, WithOpenAdOffNoAppOpenAdIsLoaded) {
  // The answer "allowed" is kept by default, so no dialog holds up the chain and only the app-open
  // load is missing from it.
  start();
  world.seconds(3.0);
  EXPECT_EQ(network->calls(), (std::vector<std::string>{"consent update", "consent form", "initialize",
                                                        "initialize", "load interstitial", "load rewarded"}));
}

struct ConsentCase {
  const char* name;
  int kept;    // the answer kept from before (0: none)
  int answer;  // the player's answer to the dialog: 1 allow, 2 refuse, 0 no dialog expected
  bool updateFails;
  bool formFails;
  // Whether the network is initialised and the interstitial and rewarded ads are requested.
  bool adsLoad;
  const char* errorLine;  // "" for none
};

class Consent : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

// Each case runs the start-up chain up to the point where a dialog could be waiting, answers it if
// one is expected, and then checks what was requested, stored and logged.
TEST_P(Consent, NoAdIsRequestedBeforeConsentNorWithoutIt) {
  const ConsentCase c = GetParam();
  game::LocalAdSettings settings;
  settings.consentError = c.updateFails;
  settings.formError = c.formFails;
  start(settings, c.kept);
  world.seconds(1.0);
  if (c.answer) {
    EXPECT_EQ(adEvents("request").size(), 0u) << "nothing is requested while the answer is awaited";
  }
  // openAd is off here, so the only thing that can cover the screen is the consent dialog.
  EXPECT_EQ(screen().fullScreenUp(), c.answer != 0);
  if (c.answer) screen().answerConsent(c.answer == 1);
  world.seconds(2.0);
  const auto calls = network->calls();
  const bool initialised = std::find(calls.begin(), calls.end(), "initialize") != calls.end();
  EXPECT_EQ(initialised, c.adsLoad);
  // Two requests are the interstitial and the rewarded ad; with openAd off there is no app-open
  // request.
  EXPECT_EQ(adEvents("request").size(), c.adsLoad ? 2u : 0u);
  for (const auto& request : adEvents("request")) EXPECT_EQ(request["personalised"], true);
  if (c.answer) {
    // The stored answer uses the same numbers as the case, 1 for allowed and 2 for refused, so the
    // two compare directly.
    EXPECT_EQ(world.store().getInt(game::kAdConsentKey, 0), c.answer);
  }
  std::vector<std::string> errors;
  for (const auto& line : log.lines())
    if (line.rfind("Code: ", 0) == 0) errors.push_back(line);
  // An exact comparison: an expected error must appear once and not be repeated, and a case
  // without one must log no line starting with "Code: ".
  EXPECT_EQ(errors, *c.errorLine ? std::vector<std::string>{c.errorLine} : std::vector<std::string>{});
}

// The two error cases start with nothing kept and expect no dialog: when the update or the form
// fails, no ad may be requested. The names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Consent,
    ::testing::Values(ConsentCase{"FirstRunAllowed", 0, 1, false, false, true, ""},
                      ConsentCase{"FirstRunRefused", 0, 2, false, false, false, ""},
                      ConsentCase{"KeptAllowed", 1, 0, false, false, true, ""},
                      ConsentCase{"KeptRefused", 2, 0, false, false, false, ""},
                      ConsentCase{
                          "UpdateError", 0, 0, true, false, false,
                          "Code: 2, Message: The consent information could not be updated (no connection)."},
                      ConsentCase{"FormError", 0, 0, false, true, false,
                                  "Code: 5, Message: The consent form could not be loaded."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, TheSettingsScreensAdChoicesAsksAgainAndAnAllowStartsTheAds) {
  // Starts from a kept refusal, so no dialog appears and nothing is requested until the player
  // asks for the choices again.
  start({}, 2);
  world.seconds(1.0);
  EXPECT_EQ(adEvents("request").size(), 0u);
  game::Ads::reopenConsent();
  world.frames(2);
  ASSERT_TRUE(screen().fullScreenUp());
  screen().answerConsent(true);
  world.seconds(2.0);
  EXPECT_EQ(world.store().getInt(game::kAdConsentKey, 0), 1);
  // The allow carries the chain on to its loads, the interstitial and the rewarded ad, without a
  // restart.
  EXPECT_EQ(adEvents("request").size(), 2u);
}

// ShowAd's cooldown, each case from a fresh start with an interstitial
// loaded within the first seconds.
struct CooldownCase {
  const char* name;
  float cooldown;
  double fillRate;
  std::vector<double> calls;  // game times of ShowAd calls
  std::vector<int> shownAt;   // indices of the calls that show an ad
  // Store saves expected over the whole run. ShowAd saves whenever the cooldown has passed, even
  // if no ad is ready, as the case NoAdHeld shows.
  int saves;
  int extraRequests;  // interstitial requests after the start-up's
};

class Cooldown : public AdsFixture, public ::testing::WithParamInterface<CooldownCase> {};

// Steps game time to each call, notes whether that call put an ad on screen, closes it and lets a
// replacement load. The gaps between calls must be longer than the 60 frames waited after each
// one, or the next call would come late; the closest two are 39.5 and 41.
TEST_P(Cooldown, ShowAdShowsAtMostOncePerCooldownAndSavesPastIt) {
  const CooldownCase c = GetParam();
  cooldown = c.cooldown;
  game::LocalAdSettings settings;
  settings.fillRate = c.fillRate;
  // Short enough for a replacement to be ready before the next call that should show one; in the
  // case Zero these are 3 s apart.
  settings.loadDelay = 0.5;
  start(settings);
  std::vector<int> shown;
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    while (world.services.time.time < c.calls[i]) world.frames(1);
    // Comparing the count before and after ties a show to this very call.
    const std::size_t before = adEvents("show").size();
    game::Ads::ShowAd();
    world.frames(1);
    if (adEvents("show").size() > before) {
      shown.push_back(static_cast<int>(i));
      // lastAd takes the game time of the show. The call lands on the first frame at or after the
      // wanted time, hence the tolerance of about one frame.
      EXPECT_NEAR(ads().lastAd, c.calls[i], 0.02);
      screen().closeAd();
    }
    world.frames(60);  // the closed ad is replaced
  }
  EXPECT_EQ(shown, c.shownAt);
  EXPECT_EQ(saves, c.saves);
  int requests = 0;
  for (const auto& request : adEvents("request"))
    if (request["format"] == "interstitial") ++requests;
  // One request is the start-up's own. In First40Seconds the two ads shown are each replaced, so 3
  // requests give 2. In Off the start-up still loads one that is never shown, so 1 gives 0.
  EXPECT_EQ(requests - 1, c.extraRequests);
}

// First40Seconds step by step: 2, 20 and 39.5 fall within the first 40 s. 41 shows an ad (index
// 3). 60 and 80 are only 19 s and 39 s after it, and 82 is 41 s after it, so it shows the next
// (index 6). The two calls that show an ad are also the two that save.
INSTANTIATE_TEST_SUITE_P(Cases, Cooldown,
                         ::testing::Values(
                             // Nothing in the first 40 s, without a save; then one per 40 s.
                             CooldownCase{
                                 "First40Seconds", 40.0f, 1.0, {2, 20, 39.5, 41, 60, 80, 82}, {3, 6}, 2, 2},
                             // 0: every call shows a ready ad.
                             CooldownCase{"Zero", 0.0f, 1.0, {3, 6, 9}, {0, 1, 2}, 3, 3},
                             // -1: interstitials off, not even the save.
                             CooldownCase{"Off", -1.0f, 1.0, {3, 50, 100}, {}, 0, 0},
                             // No ad held: each call past the cooldown starts a load instead.
                             CooldownCase{"NoAdHeld", 0.0f, 0.0, {3, 6}, {}, 2, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, AnAdThatCannotShowLeavesLastAdAndTheHeldAd) {
  // With no cooldown, the ad still on screen is the only thing that can stop the second call.
  cooldown = 0.0f;
  start();
  world.seconds(2.0);
  game::Ads::ShowAd();
  world.frames(1);
  ASSERT_EQ(adEvents("show").size(), 1u);
  const float shownAt = ads().lastAd;
  // Game time moves on, so a lastAd wrongly set by the second call would differ from shownAt.
  world.seconds(1.0);
  // Still on screen: the same ad cannot show again, and nothing moves.
  const auto held = ads()._interstitialAd;
  game::Ads::ShowAd();
  world.frames(1);
  EXPECT_EQ(adEvents("show").size(), 1u);
  EXPECT_EQ(ads().lastAd, shownAt);
  // The held ad must be the very same one: a refused show neither drops it nor loads another.
  EXPECT_EQ(ads()._interstitialAd, held);
  screen().closeAd();
}

// What "Watch ad" would meet, which the skip offer tells the player when
// it is not an ad: each case sets the layer up and looks 3 s after start.
struct ReadinessCase {
  const char* name;
  int consent;  // kept from an earlier run: 0 none (the dialog waits), 1 allowed, 2 refused
  double loadDelay;
  double fillRate;
  bool consentError;
  game::Ads::RewardedReadiness expected;
};

// GoogleTest finds this by its name and prints the case's name in a failure; otherwise it would
// print the struct's raw bytes.
void PrintTo(const ReadinessCase& c, std::ostream* out) {
  *out << c.name;
}

class Readiness : public AdsFixture, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(Readiness, WatchAdKnowsWhetherAnAdCanShowIsComingOrIsOff) {
  const ReadinessCase c = GetParam();
  game::LocalAdSettings settings;
  settings.loadDelay = c.loadDelay;
  settings.fillRate = c.fillRate;
  settings.consentError = c.consentError;
  start(settings, c.consent);
  // Three seconds are enough for the loads with a delay of 1 s and far too short for the one with
  // 30 s, which must still count as loading.
  world.seconds(3.0);
  EXPECT_EQ(game::Ads::rewardedReadiness(), c.expected);
}

using R = game::Ads::RewardedReadiness;
// None and Off are different answers: no fill and a consent error leave None, while only a kept
// refusal gives Off. An unanswered dialog counts as Loading, since an allow would still bring an
// ad.
INSTANTIATE_TEST_SUITE_P(Table, Readiness,
                         ::testing::Values(ReadinessCase{"Loaded", 1, 1.0, 1.0, false, R::Ready},
                                           ReadinessCase{"DialogUnanswered", 0, 1.0, 1.0, false, R::Loading},
                                           ReadinessCase{"StillLoading", 1, 30.0, 1.0, false, R::Loading},
                                           ReadinessCase{"NoFill", 1, 1.0, 0.0, false, R::None},
                                           ReadinessCase{"ConsentError", 0, 1.0, 1.0, true, R::None},
                                           ReadinessCase{"Refused", 2, 1.0, 1.0, false, R::Off}),
                         [](const auto& param) { return std::string(param.param.name); });

// After a rewarded ad closes, the next is on its way: not ready, not off.
TEST_F(AdsFixture, AfterARewardedAdClosesTheNextIsComing) {
  start();
  world.seconds(2.0);
  game::Ads::showRewardedAd();
  world.frames(1);
  ASSERT_TRUE(screen().fullScreenUp());
  screen().closeAd();
  world.frames(1);
  // One frame is too short for the load that the close started; the two seconds below are enough
  // for it.
  EXPECT_EQ(game::Ads::rewardedReadiness(), R::Loading);
  world.seconds(2.0);
  EXPECT_EQ(game::Ads::rewardedReadiness(), R::Ready);
}

// One rewarded ad shown and closed skips the level once, whether the
// player watched it to the end or closed it early.
class Rewarded : public AdsFixture, public ::testing::WithParamInterface<bool> {};

// The close is what gives the skip, so both cases expect the same level change; only the reward's
// log line differs between them.
TEST_P(Rewarded, OneCloseGivesExactlyOneSkipOnTheMainThread) {
  const bool watched = GetParam();
  start();
  world.seconds(2.0);
  game::UIManager::instance->openSkip();
  world.seconds(0.5);
  game::Ads::showRewardedAd();
  world.frames(1);
  ASSERT_TRUE(screen().fullScreenUp());
  // The countdown is 1 s in these tests, so 1.5 s earns the reward and 0.3 s closes the ad before
  // it.
  world.seconds(watched ? 1.5 : 0.3);
  screen().closeAd();
  world.frames(1);
  // One trace line of kind "level" is one skip; a second would mean that the close and the reward
  // had each given one.
  EXPECT_EQ(world.traced("level").size(), 1u);
  // The flag must be cleared once the skip is given, or a later check of it could skip again.
  EXPECT_FALSE(ads().isReward);
  // Asking again before the next rewarded ad has loaded does nothing.
  game::Ads::showRewardedAd();
  // Long enough for the next ad to load. It must not open by itself because of the request made
  // too early.
  world.seconds(3.0);
  EXPECT_EQ(world.traced("level").size(), 1u);
  EXPECT_EQ(adEvents("show").size(), 1u);
  const auto lines = log.starting({"Rewarded ad", "Loading the rewarded"});
  // The network numbers ads across formats: the interstitial loaded first is 1, so this rewarded
  // ad is 2 and its replacement 3.
  std::vector<std::string> expected = {
      "Loading the rewarded ad.",
      "Rewarded ad loaded with response : {\"network\": \"local\", \"format\": \"rewarded\", \"ad\": 2}",
      "Rewarded ad full screen content opened.", "Rewarded ad recorded an impression.",
      "Rewarded ad paid 9000 USD."};
  // The reward falls between the payment and the close, so it goes in before the remaining lines
  // are added.
  if (watched) expected.push_back("Rewarded ad rewarded the user. Type: skip, amount: 1.");
  expected.insert(
      expected.end(),
      {"Rewarded ad full screen content closed.", "Loading the rewarded ad.",
       "Rewarded ad loaded with response : {\"network\": \"local\", \"format\": \"rewarded\", \"ad\": 3}"});
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Closes, Rewarded, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Watched" : "ClosedEarly"; });

// A tap, click or Enter on the ad's body (not its close control), or on the
// banner strip, is a click: the layer raises it on its own thread, the
// format's line follows once on the main thread, and the ad stays up.
struct ClickCase {
  const char* name;
  const char* format;  // the trace's
  const char* line;
};

class Click : public AdsFixture, public ::testing::WithParamInterface<ClickCase> {};

// Brings the case's format on screen, wraps the click handler that Ads attached in one that counts
// and notes its thread, clicks once, and follows the click into the log and the trace. Full-screen
// formats are then closed to check that the close still works after a click.
TEST_P(Click, OnTheAdsBodyIsRaisedOnTheLayersThreadAndLoggedOnce) {
  const ClickCase c = GetParam();
  const std::string format = c.format;
  // Lets ShowAd show the loaded interstitial this early; with the usual 40 s it would refuse.
  cooldown = 0.0f;
  // Only for its own case; in the others an app-open ad would cover the screen first.
  openAd = format == "appOpen";
  start();
  world.seconds(2.0);
  // Points into the ad or banner that Ads holds, so it is valid only while that object lives; it
  // is not used again after the ad is closed.
  std::function<void()>* handler = nullptr;
  if (format == "interstitial") {
    game::Ads::ShowAd();
    world.frames(1);
    handler = &ads()._interstitialAd->events.clicked;
  } else if (format == "appOpen") {
    world.seconds(1.0);
    handler = &ads().appOpenAd->events.clicked;
  } else if (format == "rewarded") {
    game::UIManager::instance->openSkip();
    world.seconds(0.5);
    game::Ads::showRewardedAd();
    world.frames(1);
    handler = &ads().rewardedAd->events.clicked;
  } else {
    // 450 / 1000 is 0.45, below the 0.48 under which a banner is loaded at all.
    world.services.screen = {450, 1000};
    game::Ads::tryloadBanner();
    world.seconds(2.0);
    // A strip with some height means that the banner has loaded and is on screen, so there is
    // something to click.
    ASSERT_GT(screen().bannerPixels(), 0);
    handler = &ads()._bannerView->events.clicked;
  }
  // The function itself must be set too: an empty one would mean that Ads had not subscribed to
  // clicks for this format.
  ASSERT_TRUE(handler && *handler);
  ASSERT_EQ(format == "banner", !screen().fullScreenUp());
  // The layer's thread is idle between frames: the handler can be watched.
  int clicks = 0;
  // Plain variables: the layer's thread writes them during the frame stepped below, and they are
  // read only after that frame has returned.
  bool offMain = false;
  const std::thread::id mainThread = std::this_thread::get_id();
  *handler = [&, heard = *handler] {
    ++clicks;
    offMain = std::this_thread::get_id() != mainThread;
    // Passes the click on to the handler that Ads attached; without this the log line checked
    // below would never come.
    heard();
  };
  if (format == "banner")
    screen().clickBanner();
  else
    screen().clickAd();
  // One frame has to be enough for the layer to raise the click and for the main thread to write
  // its line.
  world.frames(1);
  EXPECT_EQ(clicks, 1);
#ifndef __EMSCRIPTEN__
  EXPECT_TRUE(offMain) << "raised on the layer's own thread";
#endif
  const auto lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1);
  const auto traced = adEvents("click");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0]["format"], format);
  // A banner has no close control and covers nothing, so the rest applies to full-screen ads only.
  if (format == "banner") return;
  EXPECT_TRUE(screen().fullScreenUp()) << "a click leaves the ad up";
  screen().closeAd();
  world.frames(1);
  // A click neither gives a skip nor uses one up: the rewarded ad still skips one level on its
  // close, and the other formats skip none.
  EXPECT_EQ(world.traced("level").size(), format == "rewarded" ? 1u : 0u) << "the close still does its part";
  screen().clickAd();
  world.frames(1);
  EXPECT_EQ(clicks, 1) << "a closed ad hears no more clicks";
}

INSTANTIATE_TEST_SUITE_P(Formats, Click,
                         ::testing::Values(ClickCase{"Interstitial", "interstitial",
                                                     "Interstitial ad was clicked."},
                                           ClickCase{"AppOpen", "appOpen", "App open ad was clicked."},
                                           ClickCase{"Rewarded", "rewarded", "Rewarded ad was clicked."},
                                           ClickCase{"Banner", "banner", "Banner view was clicked."}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, AnAdThatFailsToLoadOrToOpenSaysSoAndTheLevelStays) {
  game::LocalAdSettings settings;
  // Every load fails, so neither an interstitial nor a rewarded ad is ever held.
  settings.fillRate = 0.0;
  start(settings);
  world.seconds(2.0);
  // The two lines differ in form: the interstitial's gives only the message, the rewarded one's
  // the code as well. Both are compared in full.
  EXPECT_TRUE(log.has("interstitial ad failed to load an ad with error : No fill."));
  EXPECT_TRUE(log.has("Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."));
  // With no ad held, asking for one must neither cover the screen nor skip the level.
  game::Ads::showRewardedAd();
  world.seconds(1.0);
  EXPECT_FALSE(screen().fullScreenUp());
  EXPECT_TRUE(world.traced("level").empty());
}

TEST_F(AdsFixture, ARewardedAdThatFailsToOpenIsLoadedAgainAndSkipsNothing) {
  game::LocalAdSettings settings;
  // Loading still works and only opening fails, so this takes the path where an ad is held but
  // never appears.
  settings.openFailRate = 1.0;
  start(settings);
  world.seconds(2.0);
  game::Ads::showRewardedAd();
  world.seconds(2.0);
  EXPECT_TRUE(
      log.has("Rewarded ad failed to open full screen content with error : Code: 1, Message: The test ad "
              "could not be opened."));
  EXPECT_TRUE(world.traced("level").empty());
  int rewardedRequests = 0;
  for (const auto& request : adEvents("request"))
    if (request["format"] == "rewarded") ++rewardedRequests;
  // One request from the start-up and one after the failed opening. Nothing asks to show the
  // replacement, so it does not fail in turn.
  EXPECT_EQ(rewardedRequests, 2);
}

struct BannerCase {
  const char* name;
  int width, height;
  bool banner;
};

class Banner : public AdsFixture, public ::testing::WithParamInterface<BannerCase> {};

// First loads a banner on a narrow screen, then changes the screen to the case's size and asks
// again. The second call must drop the first view in each case and make a new one only below the
// ratio.
TEST_P(Banner, OnlyAScreenNarrowerThan048GetsOneAndAnOldOneGoes) {
  const BannerCase c = GetParam();
  start();
  world.seconds(2.0);
  world.services.screen = {450, 1000};
  game::Ads::tryloadBanner();
  world.seconds(2.0);
  ASSERT_NE(ads()._bannerView, nullptr);
  const auto first = ads()._bannerView;
  world.services.screen = {c.width, c.height};
  game::Ads::tryloadBanner();
  world.seconds(2.0);
  EXPECT_EQ(ads()._bannerView != nullptr, c.banner);
  // Without a banner the view is null, which also differs from the first one, so this holds for
  // each case.
  EXPECT_NE(ads()._bannerView, first) << "the old view is always replaced";
  int bannerLoads = 0;
  for (const auto& line : log.lines()) bannerLoads += line.rfind("Banner view loaded an ad", 0) == 0;
  // The first, narrow screen gives one load in each case, and the second call adds another only
  // where a banner is expected.
  EXPECT_EQ(bannerLoads, c.banner ? 2 : 1);
}

// The ratio is width over height. 480 / 1000 is exactly 0.48 and gets no banner, so the limit
// itself is excluded; 1080 / 1920 is 0.5625 and 1280 / 720 about 1.78, both well above it.
INSTANTIATE_TEST_SUITE_P(Ratios, Banner,
                         ::testing::Values(BannerCase{"Ratio045", 450, 1000, true},
                                           BannerCase{"Ratio05625", 1080, 1920, false},
                                           BannerCase{"RatioExactly048", 480, 1000, false},
                                           BannerCase{"Landscape", 1280, 720, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, ABannerThatNeverLoadsIsRetriedEveryTwoSeconds) {
  game::LocalAdSettings settings;
  settings.fillRate = 0.0;
  // A load fails after 0.1 s and the retry follows 2 s later, so a round takes 2.1 s. A fifth load
  // would come at 8.4 s, past the 7 s watched, which leaves room for small shifts in timing.
  settings.loadDelay = 0.1;
  start(settings);
  world.seconds(1.0);
  world.services.screen = {450, 1000};
  game::Ads::tryloadBanner();
  world.seconds(7.0);
  const auto lines = log.starting({"Loading banner", "Banner view failed"});
  // At 0, 2.1, 4.2 and 6.3 s: four loads, and a failure after each.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Loading banner ad.");
  EXPECT_EQ(lines[1], "Banner view failed to load an ad with error : Code: 3, Message: No fill.");
}

TEST(AdUnits, AreOfTheNetworksFormAndNeverReachTheLogOrTheTrace) {
  for (const std::string* id : {&game::AdUnits::interstitial(), &game::AdUnits::appOpen(),
                                &game::AdUnits::banner(), &game::AdUnits::rewarded()})
    EXPECT_TRUE(game::isAdUnitId(*id)) << *id;
  // In turn: empty, nothing after the prefix, no slash, nothing after the slash, nothing before
  // it, and a letter among the digits.
  for (const char* bad :
       {"", "ca-app-pub-", "ca-app-pub-123", "ca-app-pub-123/", "ca-app-pub-/45", "ca-app-pub-12x/3"})
    EXPECT_FALSE(game::isAdUnitId(bad)) << bad;
}

TEST_F(AdsFixture, NoUnitIdentifierIsWrittenAnywhere) {
  // With this on, and the narrow screen further down, all four formats are requested in one run,
  // so each unit identifier has had its chance to leak.
  openAd = true;
  start();
  world.seconds(3.0);
  screen().closeAd();
  world.services.screen = {450, 1000};
  game::Ads::tryloadBanner();
  world.seconds(2.0);
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("ca-app-pub"), std::string::npos) << line;
  // Searches the whole line as text, so an identifier in any field would be found, not just in one
  // known to hold it.
  for (const auto& line : world.traced("ad")) EXPECT_EQ(line.dump().find("ca-app-pub"), std::string::npos);
}

struct SettingsCase {
  const char* text;
  bool ok;
};

class AdSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdSettingsFile, ABadValueIsOneLineAndTheDefaultsStay) {
  // The hash of the case's text goes into the name, so cases running at the same time do not write
  // to each other's file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("neon-ads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     std::to_string(std::hash<std::string>()(GetParam().text)) + ".json");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read below.
  std::ofstream(file) << GetParam().text;
  game::LocalAdSettings settings;
  // Returns the problem as text, empty when the file was accepted, and fills `settings` only then.
  const std::string problem = game::readLocalAdSettings(file, settings);
  std::filesystem::remove(file);
  EXPECT_EQ(problem.empty(), GetParam().ok) << problem;
  if (!GetParam().ok) {
    // 1.0 is the default. The case with fillRate 0.2 and an unknown key shows that a good value is
    // not applied when something else in the file is wrong.
    EXPECT_EQ(settings.fillRate, 1.0);
    EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
}

// The refused files hold, in turn, a rate above 1, a rate that is text, an unknown key, a seed
// that is not whole, an array instead of an object, and JSON that breaks off.
INSTANTIATE_TEST_SUITE_P(Files, AdSettingsFile,
                         ::testing::Values(SettingsCase{R"({"fillRate": 0.5, "loadDelay": 2, "seed": 3})",
                                                        true},
                                           SettingsCase{R"({"fillRate": 1.5})", false},
                                           SettingsCase{R"({"fillRate": "half"})", false},
                                           SettingsCase{R"({"fillRate": 0.2, "colour": "red"})", false},
                                           SettingsCase{R"({"seed": 1.5})", false},
                                           SettingsCase{R"([1, 2])", false}, SettingsCase{"{", false}));

}  // namespace
