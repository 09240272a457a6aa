/*
 * Runs the analytics component against a local service and checks what its static getters answer,
 * what reaches the log, the trace and the outbox file, and what a test HTTP collector receives. A
 * typical test adjusts the settings, builds a ServiceRun, lets it settle, then logs events through
 * the static calls. The service's worker runs apart from the frames here, so tests flush, wait for
 * idle and run a frame before reading files or delivery lines. Tests that use several runs share
 * one store and one folder, so leftover files matter between runs. The last test swaps in an
 * immediate service to check number conversions alone.
 */
#include "ServiceRun.h"
#include "TestCollector.h"
#include "game/services/RemoteConfigCheck.h"

#include <gmock/gmock.h>

#include <regex>

namespace {

using engine::LogLevel;
using testing_support::freshFolder;
using testing_support::ServiceRun;
using testing_support::writeFile;

// GoogleTest builds a new fixture for each test, so the in-memory store and the emptied folder
// start afresh. Inside one test they are shared by successive runs, which the last-good-copy test
// relies on.
struct AnalyticsTest : ::testing::Test {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  std::filesystem::path dir = freshFolder("analytics");
  // The short times keep real waiting small. A failed delivery is tried again after 0.2 s at first
  // and 0.4 s at most, which the outage test's waits are sized for. Tests change the returned copy
  // before handing it to a run.
  game::LocalAnalyticsSettings settings() {
    game::LocalAnalyticsSettings s;
    s.dataDir = dir;
    s.flushSeconds = 0.05;
    s.retryFirstSeconds = 0.2;
    s.retryMaxSeconds = 0.4;
    s.requestTimeoutSeconds = 0.5;
    s.lockstep = false;  // the frames never wait for the worker here
    return s;
  }
  // Runs after the test body has ended, so the ServiceRun objects local to it are already
  // destroyed when the folder goes. The removal is recursive because one test puts a folder where
  // the outbox file belongs.
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// Fallbacks are answers given without a ready service and differ from the configuration defaults:
// -1 against 40 for the ad cooldown and false against true for open ads. The review cooldown is 3
// in both, so it cannot tell the two states apart.
void expectFallbacks() {
  EXPECT_EQ(game::Analytics::getAdCooldown(), -1.0f);
  EXPECT_EQ(game::Analytics::getReviewCooldown(), 3);
  EXPECT_FALSE(game::Analytics::getOpenAd());
}

// The order here is the order the successful-start test expects in its event list, so a change
// must be made in both places.
void logEveryEvent() {
  game::Analytics::logSession(12.5f);
  game::Analytics::logSkipped();
  game::Analytics::logLevel2();
  game::Analytics::logAd(1234, "USD");
  game::Analytics::logReviewed();
}

TEST_F(AnalyticsTest, BeforeTheServiceIsReadyEventsAreDroppedAndGettersAnswerTheirFallbacks) {
  // No component at all, then a component whose service is slow to be ready.
  expectFallbacks();
  // With no component created yet, these static calls must simply do nothing.
  logEveryEvent();
  game::LocalAnalyticsSettings slow = settings();
  // Thirty seconds is far beyond the dozen frames run below, so the service stays unready for the
  // whole test.
  slow.delaySeconds = 30.0;
  ServiceRun run(*store, slow);
  run.frames(10);
  expectFallbacks();
  logEveryEvent();
  run.frames(2);
  EXPECT_TRUE(run.events().empty());
  EXPECT_EQ(game::Rating::instance, nullptr);
  // Rating has no instance at this point, so the static call has to cope with that. Five calls,
  // more than the fallback cooldown of 3, still leave nothing stored.
  for (int i = 0; i < 5; ++i) game::Rating::promptReview();
  EXPECT_FALSE(store->hasKey("reviewed"));
}

TEST_F(AnalyticsTest, ASuccessfulStartLogsItsLinesInOrderAndSwitchesOnRating) {
  ServiceRun run(*store, settings());
  // Rating is on by the time the last line is written.
  bool ratingOnAtTheLastLine = false;
  // The sink runs while the line is being logged, so it sees the rating state at that very moment;
  // checking after settling could not prove the order. It captures locals by reference and is
  // therefore removed as soon as the run has settled.
  const int sink = engine::Log::addSink([&](LogLevel, const std::string& line) {
    if (line.rfind("Remote data loaded", 0) == 0) ratingOnAtTheLastLine = run.rating->enabled();
  });
  run.settle();
  engine::Log::removeSink(sink);
  EXPECT_TRUE(ratingOnAtTheLastLine);
  const std::vector<std::string> infos = run.linesAt(LogLevel::Info);
  ASSERT_EQ(infos.size(), 3u) << ::testing::PrintToString(infos);
  EXPECT_EQ(infos[0], "Fetching data...");
  EXPECT_EQ(infos[1], "Activating data...");
  EXPECT_TRUE(std::regex_match(infos[2], std::regex(R"(Remote data loaded and ready \(last fetch time )"
                                                    R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\)\.)")))
      << infos[2];
  EXPECT_TRUE(run.linesAt(LogLevel::Error).empty());
  EXPECT_TRUE(run.rating->enabled());
  EXPECT_EQ(game::Rating::instance, run.rating);
  EXPECT_EQ(run.rating->reviewCooldown, 3);
  // No remote file: the defaults are the values.
  EXPECT_EQ(game::Analytics::getAdCooldown(), 40.0f);
  EXPECT_EQ(game::Analytics::getReviewCooldown(), 3);
  EXPECT_TRUE(game::Analytics::getOpenAd());
  EXPECT_EQ(run.events(), std::vector<std::string>{"login"});

  logEveryEvent();
  run.frames(1);
  EXPECT_EQ(run.events(),
            (std::vector<std::string>{"login", "Session", "Skipped", "Level2", "AdPaid", "Reviewed"}));
  for (const auto& line : run.traced("analytics")) {
    if (line.value("event", "") == "AdPaid") {
      EXPECT_EQ(line["value"], 1234);
      EXPECT_EQ(line["currency"], "USD");
    }
    if (line.value("event", "") == "Session") {
      EXPECT_EQ(line["Duration"], 12.5);
    }
  }
  // The outbox in the data folder holds them all, parameters in order.
  run.service->flushNow();
  run.service->waitIdle(3.0);
  const engine::DataFile outbox = engine::readDataFile(dir / "analytics.jsonl");
  ASSERT_TRUE(outbox.ok());
  EXPECT_NE(outbox.text.find(R"("event":"AdPaid","params":{"value":1234,"currency":"USD"})"),
            std::string::npos)
      << outbox.text;
}

TEST_F(AnalyticsTest, UnavailableDependenciesGiveOneErrorLineAndFallbacksForTheRun) {
  game::LocalAnalyticsSettings missing = settings();
  // This status stops the start before any fetch: no information line is written, not even the
  // first one, and no login event is logged.
  missing.dependencies = game::DependencyStatus::UnavailableMissing;
  ServiceRun run(*store, missing);
  run.settle();
  EXPECT_EQ(
      run.linesAt(LogLevel::Error),
      std::vector<std::string>{"Could not resolve all analytics service dependencies: UnavailableMissing"});
  EXPECT_TRUE(run.linesAt(LogLevel::Info).empty());
  EXPECT_TRUE(run.events().empty());
  expectFallbacks();
  EXPECT_FALSE(run.rating->enabled());
  // A direct call after the failed start must be answered by a log line of its own. It is added to
  // the dependency error counted above, hence the look at the last line only.
  run.analytics->FetchRemoteConfig();
  EXPECT_EQ(run.linesAt(LogLevel::Error).back(),
            "Analytics: the service must not be used before it has been initialised");
}

TEST_F(AnalyticsTest, AFailedFetchKeepsTheDefaultsAndLeavesRatingOff) {
  game::LocalAnalyticsSettings failing = settings();
  // The file below holds 5, yet 40 is expected, which shows that its value was not used.
  // Activation is still announced and login is still logged; what is missing is the final line and
  // the switching on of rating.
  failing.failFetch = true;
  writeFile(dir / "remote-config.json", R"({"AdCooldown": 5})");
  ServiceRun run(*store, failing);
  run.settle();
  EXPECT_EQ(run.linesAt(LogLevel::Info),
            (std::vector<std::string>{"Fetching data...", "Activating data..."}));
  EXPECT_TRUE(run.linesAt(LogLevel::Error).empty());
  EXPECT_EQ(game::Analytics::getAdCooldown(), 40.0f);
  EXPECT_EQ(game::Analytics::getReviewCooldown(), 3);
  EXPECT_TRUE(game::Analytics::getOpenAd());
  EXPECT_FALSE(run.rating->enabled());
  EXPECT_EQ(run.events(), std::vector<std::string>{"login"});
}

// One remote document with the values the getters must answer after it. A refused document leaves
// the three defaults 40, 3 and true, and its fault text must appear in the single error line.
struct RemoteCase {
  const char* document;
  float adCooldown;
  int reviewCooldown;
  bool openAd;
  const char* fault;  // null: accepted
};

TEST_F(AnalyticsTest, RemoteValuesAreUsedAndBadOnesRefusedWithOneLine) {
  // Limits are tested from both sides: 86400 passes and 86401 does not, and -1 is an accepted ad
  // cooldown while -5 is not. The value 4294967299 is 2^32 + 3, which would become the default 3
  // if cut to 32 bits, so only the error line shows that the range was checked on the full number.
  // Keys left out keep their defaults, and unknown keys are ignored.
  const RemoteCase cases[] = {
      {R"({"AdCooldown": 12.5, "ReviewCooldown": 5, "OpenAd": false})", 12.5f, 5, false, nullptr},
      {R"({"AdCooldown": -1})", -1.0f, 3, true, nullptr},
      {R"({"AdCooldown": 0, "ReviewCooldown": 1})", 0.0f, 1, true, nullptr},
      {R"({"AdCooldown": 86400, "ReviewCooldown": 2147483647})", 86400.0f, 2147483647, true, nullptr},
      {R"({"Unknown": [1], "OpenAd": false})", 40.0f, 3, false, nullptr},
      {R"({})", 40.0f, 3, true, nullptr},
      {R"({"AdCooldown": -5})", 40.0f, 3, true, "\"AdCooldown\" is -5, out of range"},
      {R"({"AdCooldown": 86401})", 40.0f, 3, true, "\"AdCooldown\" is 86401, out of range"},
      {R"({"AdCooldown": "40"})", 40.0f, 3, true, "\"AdCooldown\" must be a number"},
      {R"({"ReviewCooldown": 0})", 40.0f, 3, true, "\"ReviewCooldown\" is 0, out of range"},
      {R"({"ReviewCooldown": -2})", 40.0f, 3, true, "\"ReviewCooldown\" is -2, out of range"},
      {R"({"ReviewCooldown": 2.5})", 40.0f, 3, true, "\"ReviewCooldown\" must be a whole number"},
      {R"({"ReviewCooldown": 4294967299})", 40.0f, 3, true, "\"ReviewCooldown\" is 4294967299, out of range"},
      {R"({"OpenAd": 1})", 40.0f, 3, true, "\"OpenAd\" must be true or false"},
      {R"({"AdCooldown": 40,)", 40.0f, 3, true, "it is not valid JSON"},
      {R"([40, 3, true])", 40.0f, 3, true, "it is not a JSON object"},
      {"", 40.0f, 3, true, "it is not valid JSON"},
  };
  for (const RemoteCase& c : cases) {
    SCOPED_TRACE(c.document);
    writeFile(dir / "remote-config.json", c.document);
    // Without this, values accepted in an earlier case would still be on disk as the last good
    // copy when a later case runs.
    std::filesystem::remove(dir / "remote-config.last.json");
    ServiceRun run(*store, settings());
    run.settle();
    EXPECT_EQ(game::Analytics::getAdCooldown(), c.adCooldown);
    EXPECT_EQ(game::Analytics::getReviewCooldown(), c.reviewCooldown);
    EXPECT_EQ(game::Analytics::getOpenAd(), c.openAd);
    const auto errors = run.linesAt(LogLevel::Error);
    if (c.fault) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_THAT(errors[0], ::testing::HasSubstr(c.fault));
      EXPECT_THAT(errors[0], ::testing::HasSubstr("the defaults stay"));
      EXPECT_FALSE(run.rating->enabled());
    } else {
      // The streamed text is evaluated only when the check fails, so the first element is not
      // touched while the list is empty.
      EXPECT_TRUE(errors.empty()) << errors[0];
      EXPECT_TRUE(run.rating->enabled());
      EXPECT_EQ(run.rating->reviewCooldown, c.reviewCooldown);
    }
  }
}

TEST_F(AnalyticsTest, TheLastGoodCopyServesWhenTheSourceCannotBeReached) {
  writeFile(dir / "remote-config.json", R"({"AdCooldown": 12, "OpenAd": false})");
  {
    // The inner block ends this run before the next one starts, so the second run has only the
    // folder and the store to draw on.
    ServiceRun first(*store, settings());
    first.settle();
    ASSERT_EQ(game::Analytics::getAdCooldown(), 12.0f);
  }
  game::LocalAnalyticsSettings offline = settings();
  // The query token is there to be searched for: the loop below checks that neither it nor the
  // host turns up in the log, at whatever level.
  offline.configUrl = "http://127.0.0.1:9/remote-config.json?token=SECRETKEY";  // nothing listens there
  ServiceRun second(*store, offline);
  second.settle();
  EXPECT_EQ(game::Analytics::getAdCooldown(), 12.0f);
  EXPECT_FALSE(game::Analytics::getOpenAd());
  EXPECT_TRUE(second.rating->enabled());
  for (const auto& [level, line] : second.log.lines) {
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
  }
  // A bad document from the source never replaces the good copy.
  writeFile(dir / "remote-config.json", R"({"AdCooldown": -7})");
  {
    ServiceRun third(*store, settings());
    third.settle();
  }
  // The source file has a space after the colon and this text has none, so the match is against a
  // copy written out anew from the parsed values, not a byte copy of the source.
  EXPECT_NE(engine::readDataFile(dir / "remote-config.last.json").text.find("\"AdCooldown\":12"),
            std::string::npos);
}

TEST_F(AnalyticsTest, RemoteConfigurationComesOverHttpToo) {
  // Declared before the run, so it is destroyed after it and can answer for as long as the service
  // lives.
  testing_support::TestCollector server;
  ASSERT_TRUE(server.ok());
  server.replyWith(R"({"AdCooldown": 33, "ReviewCooldown": 4})");
  game::LocalAnalyticsSettings remote = settings();
  remote.configUrl = server.url();
  ServiceRun run(*store, remote);
  run.settle();
  EXPECT_TRUE(run.linesAt(LogLevel::Error).empty());
  EXPECT_EQ(game::Analytics::getAdCooldown(), 33.0f);
  EXPECT_EQ(game::Analytics::getReviewCooldown(), 4);
  EXPECT_EQ(run.rating->reviewCooldown, 4);
}

// --- The collector -----------------------------------------------------------

bool lineFrom(const std::vector<std::string>& lines, const std::string& event) {
  // The closing quote is part of the search text, so a longer event name that merely starts the
  // same does not match. The text has no spaces, as events are sent in compact JSON.
  for (const std::string& line : lines)
    if (line.find("\"event\":\"" + event + "\"") != std::string::npos) return true;
  return false;
}

// Counts newline characters, one per stored event, so a last line without its newline would not be
// counted.
std::size_t outboxLines(const std::filesystem::path& dir) {
  const engine::DataFile file = engine::readDataFile(dir / "analytics.jsonl");
  std::size_t n = 0;
  for (char c : file.text) n += c == '\n';
  return n;
}

// Log lines are searched for both the token and the host, trace lines for the token alone.
void expectNoSecrets(const ServiceRun& run) {
  for (const auto& [level, line] : run.log.lines) {
    EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
  }
  for (const auto& line : run.trace->memoryLines())
    EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
}

TEST_F(AnalyticsTest, TheCollectorGetsEveryEventThroughAnOutageAndTheRetry) {
  auto collector = std::make_unique<testing_support::TestCollector>();
  ASSERT_TRUE(collector->ok());
  // Kept because the collector is destroyed for the outage and its successor must listen on the
  // same port for the retry to find it.
  const int port = collector->port();
  game::LocalAnalyticsSettings sending = settings();
  sending.collectorUrl = collector->url();
  // Login and the three events below make four, so batches of two need at least two request
  // bodies. More are allowed, since a timed flush may send a smaller batch.
  sending.batchEvents = 2;
  ServiceRun run(*store, sending);
  run.settle();
  game::Analytics::logSkipped();
  game::Analytics::logLevel2();
  game::Analytics::logAd(7, "EUR");
  run.service->flushNow();
  run.service->waitIdle(3.0);
  run.frames(1);
  EXPECT_TRUE(lineFrom(collector->lines(), "login"));
  EXPECT_TRUE(lineFrom(collector->lines(), "AdPaid"));
  EXPECT_EQ(collector->lines().size(), 4u);
  EXPECT_GE(collector->bodies().size(), 2u);  // batches of at most two
  // Delivered events leave the outbox, so no line may remain once the collector has acknowledged
  // them.
  EXPECT_EQ(outboxLines(dir), 0u);

  // Outage: nothing listens; the events wait in the outbox.
  collector.reset();
  game::Analytics::logReviewed();
  game::Analytics::logSession(3.0f);
  run.service->flushNow();
  // Shorter than the first retry delay of 0.2 s; the failed attempt is what matters here, not the
  // retries.
  run.service->waitIdle(0.1);
  run.frames(1);
  EXPECT_EQ(outboxLines(dir), 2u);
  const auto warnings = run.linesAt(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], ::testing::HasSubstr("The analytics collector cannot be reached"));

  // Back up on the same address: the retry delivers them, in order.
  collector = std::make_unique<testing_support::TestCollector>(port);
  ASSERT_TRUE(collector->ok());
  // Delivery depends on the retry timer, so the test polls, with a limit of 200 turns of up to
  // 0.05 s, about 10 s. The new collector starts with no lines, so it waits for 2 and not for 6.
  for (int i = 0; i < 200 && collector->lines().size() < 2; ++i) {
    run.service->waitIdle(0.05);
    run.frames(1);
  }
  // The collector can hold the lines before the service has dealt with its answer, so the outbox
  // is checked only after another wait.
  run.service->waitIdle(1.0);
  run.frames(1);
  ASSERT_EQ(collector->lines().size(), 2u);
  EXPECT_TRUE(lineFrom({collector->lines()[0]}, "Reviewed"));
  EXPECT_TRUE(lineFrom({collector->lines()[1]}, "Session"));
  EXPECT_EQ(outboxLines(dir), 0u);
  // Still the one warning from the start of the outage: further failed attempts add none, and
  // recovery is reported once at information level.
  EXPECT_EQ(run.linesAt(LogLevel::Warning).size(), 1u);
  EXPECT_THAT(run.linesAt(LogLevel::Info).back(), ::testing::HasSubstr("can be reached again"));
  bool failedTraced = false;
  // The retry delay is read only from lines marked as failed, because the others need not carry
  // that field.
  for (const auto& line : run.traced("analytics"))
    failedTraced |= line.value("delivery", "") == "failed" && line["retryIn"].get<double>() > 0;
  EXPECT_TRUE(failedTraced);
  expectNoSecrets(run);
}

// One way for the collector to misbehave. It also decides the level of the log line: a warning
// when the events are kept for a later try, an error when they are given up.
struct CollectorFault {
  testing_support::CollectorAnswer answer;
  bool kept;  // false: the collector refused the batch for good
  const char* line;
};

TEST_F(AnalyticsTest, ACollectorThatFailsKeepsTheEventsOrRefusesThemWithOneLine) {
  const CollectorFault faults[] = {
      {testing_support::CollectorAnswer::Garbage, true, "something other than a receipt"},
      {testing_support::CollectorAnswer::ServerError, true, "it answered status 503"},
      {testing_support::CollectorAnswer::Silent, true, "cannot be reached (Timeout"},
      {testing_support::CollectorAnswer::BadRequest, false,
       "refused a batch of 2 events (it answered status 400)"},
  };
  for (const CollectorFault& fault : faults) {
    SCOPED_TRACE(fault.line);
    // Events kept by the previous case would otherwise join this one's batch and upset both the
    // count of 2 and the message that names it.
    std::filesystem::remove(dir / "analytics.jsonl");
    testing_support::TestCollector collector;
    collector.answer(fault.answer);
    game::LocalAnalyticsSettings sending = settings();
    sending.collectorUrl = collector.url();
    sending.retryFirstSeconds = 30.0;  // one attempt in this test
    sending.retryMaxSeconds = 30.0;
    // Well under the 2 s wait below, so the silent collector ends in a timeout before the results
    // are checked.
    sending.requestTimeoutSeconds = 0.3;
    sending.flushSeconds = 30.0;  // the login event waits for the next one
    ServiceRun run(*store, sending);
    run.settle();  // the login event
    game::Analytics::logSkipped();
    run.service->flushNow();
    run.service->waitIdle(2.0);
    run.frames(1);
    // The two events are login and Skipped. They stay in the file for a retry, or leave it when
    // the collector refuses them for good.
    EXPECT_EQ(outboxLines(dir), fault.kept ? 2u : 0u);
    std::vector<std::string> lines = run.linesAt(fault.kept ? LogLevel::Warning : LogLevel::Error);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], ::testing::HasSubstr(fault.line));
    expectNoSecrets(run);
  }
}

TEST_F(AnalyticsTest, AnOutboxThatCannotBeWrittenKeepsTheEventsUntilItCan) {
  // A folder where the outbox file should be: every append fails, as on a
  // full or read-only data folder.
  std::filesystem::create_directories(dir / "analytics.jsonl");
  ServiceRun run(*store, settings());
  run.settle();
  game::Analytics::logSkipped();
  game::Analytics::logLevel2();
  run.service->flushNow();
  run.service->waitIdle(2.0);
  run.frames(1);
  // A second failed write, which must not add a second error line.
  game::Analytics::logReviewed();
  run.service->flushNow();
  run.service->waitIdle(2.0);
  run.frames(1);
  auto errors = run.linesAt(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::HasSubstr("cannot be written"));
  EXPECT_EQ(run.events(), (std::vector<std::string>{"login", "Skipped", "Level2", "Reviewed"}));

  std::filesystem::remove_all(dir / "analytics.jsonl");
  // No new event is logged before this flush, so what reaches the file now are the four events
  // held since the failed writes.
  run.service->flushNow();
  run.service->waitIdle(2.0);
  run.frames(1);
  const engine::DataFile outbox = engine::readDataFile(dir / "analytics.jsonl");
  ASSERT_TRUE(outbox.ok());
  // Only the last position is compared with npos. As npos is the largest value of its type, any
  // other missing name would fail the comparison with its successor, so the three checks prove
  // presence as well as order.
  const std::size_t login = outbox.text.find("\"login\""), skipped = outbox.text.find("\"Skipped\""),
                    level2 = outbox.text.find("\"Level2\""), reviewed = outbox.text.find("\"Reviewed\"");
  ASSERT_NE(reviewed, std::string::npos) << outbox.text;
  EXPECT_LT(login, skipped);
  EXPECT_LT(skipped, level2);
  EXPECT_LT(level2, reviewed);
  EXPECT_THAT(run.linesAt(LogLevel::Info).back(), ::testing::HasSubstr("written to"));
  EXPECT_EQ(run.linesAt(LogLevel::Error).size(), 1u);
}

}  // namespace

namespace {

// A service behind the interface that answers at once and holds whatever
// value it is given: the getters' own conversions, whatever the layer.
class ImmediateService : public game::AnalyticsService {
 public:
  std::int64_t reviewCooldown = 3;
  double adCooldown = 40.0;
  // Calls back before returning, as the other asynchronous methods here do, so a whole start can
  // run through inside one call and needs no worker or waiting.
  void checkDependencies(std::function<void(game::DependencyStatus)> continuation) override {
    continuation(game::DependencyStatus::Available);
  }
  game::AnalyticsApp* defaultApp() override { return &app_; }
  void logLoginEvent() override {}
  void logEvent(const std::string&, std::vector<game::EventParameter>) override {}
  void setDefaults(game::ConfigDefaults, Continuation done) override {
    done(game::TaskStatus::RanToCompletion);
  }
  void fetch(std::chrono::seconds, Continuation done) override { done(game::TaskStatus::RanToCompletion); }
  void activate(Continuation done) override { done(game::TaskStatus::RanToCompletion); }
  game::ConfigInfo info() const override { return {game::LastFetchStatus::Success, {}}; }
  // The key is ignored: a single number stands for whatever is asked, and the test changes it
  // between reads.
  double getDouble(const std::string&) const override { return adCooldown; }
  std::int64_t getLong(const std::string&) const override { return reviewCooldown; }
  bool getBool(const std::string&) const override { return true; }
  // Runs the work on the spot, which leaves nothing queued for the pump below.
  void runOnMainThread(std::function<void()> continuation) override { continuation(); }
  void pumpMainThread() override {}
  void forgetContinuations() override {}

 private:
  game::AnalyticsApp app_{"test"};
};

TEST(AnalyticsGetters, AReviewCooldownBeyondThirtyTwoBitsIsCutToItsLowBitsAndTheAdCooldownNarrowed) {
  // Declared first so that it outlives the services and the scene, which reach it through a plain
  // pointer.
  ImmediateService service;
  engine::Services services;
  services.provide<game::AnalyticsService>(&service);
  engine::Scene scene("Main", services);
  scene.createObject("Managers").addComponent<game::Analytics>();
  scene.begin();
  scene.frameUpdate();
  // Needed before the loop, because an unready component answers its fallback of 3 and the first
  // case would then pass without the service being asked.
  ASSERT_TRUE(game::Analytics::instance->valid);
  // Only the low 32 bits survive and are read as signed: 2^32 + 5 gives 5, 2^32 - 1 has all of
  // them set and gives -1, and 2^31 has just the sign bit and gives the smallest int.
  const std::pair<std::int64_t, int> cases[] = {{3, 3},
                                                {(std::int64_t{1} << 32) + 5, 5},
                                                {(std::int64_t{1} << 32) - 1, -1},
                                                {std::int64_t{1} << 31, INT32_MIN}};
  for (const auto& [remote, cut] : cases) {
    service.reviewCooldown = remote;
    EXPECT_EQ(game::Analytics::getReviewCooldown(), cut) << remote;
  }
  // The double 0.1 and the float 0.1f are different numbers; exact equality holds because the
  // getter rounds to the nearest float.
  service.adCooldown = 0.1;
  EXPECT_EQ(game::Analytics::getAdCooldown(), 0.1f);
}

}  // namespace
