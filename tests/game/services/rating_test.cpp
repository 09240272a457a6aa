/*
 * Tests when the game asks for a review and what the request and launch steps log. The cooldown
 * comes from a remote-config file written before each service run is built, and the "reviewed" key
 * in the store marks an installation that has already asked. Prompts go through the static call,
 * frames are then advanced, and the results are read from the store, the events, the log and the
 * trace.
 */
#include "ServiceRun.h"

#include <gmock/gmock.h>

namespace {

using engine::LogLevel;
using testing_support::freshFolder;
using testing_support::ServiceRun;
using testing_support::writeFile;

struct RatingTest : ::testing::Test {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  std::filesystem::path dir = freshFolder("rating");
  // Writes the config file as a side effect, so it must be called before the services that read it
  // start; settings(3) writes {"ReviewCooldown": 3}.
  game::LocalAnalyticsSettings settings(int reviewCooldown) {
    writeFile(dir / "remote-config.json", "{\"ReviewCooldown\": " + std::to_string(reviewCooldown) + "}");
    game::LocalAnalyticsSettings s;
    s.dataDir = dir;
    s.flushSeconds = 0.01;
    s.lockstep = false;
    return s;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

int reviewedEvents(const ServiceRun& run) {
  int n = 0;
  for (const std::string& event : run.events()) n += event == "Reviewed";
  return n;
}

struct CountingCase {
  int cooldown;
  bool reviewedBefore;
  int completions;
  int asksAt;  // the completion that asks; 0: none
};

TEST_F(RatingTest, TheReviewIsAskedOnTheCooldownthCompletionOncePerInstallation) {
  // With cooldown 3 and six completions the third asks and the last three add nothing. Four
  // completions never reach a cooldown of 5, and an earlier review suppresses asking altogether.
  const CountingCase cases[] = {
      {3, false, 6, 3},
      {1, false, 3, 1},
      {5, false, 4, 0},
      {3, true, 6, 0},
  };
  for (const CountingCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cooldown " << c.cooldown << (c.reviewedBefore ? ", reviewed" : ""));
    // The "reviewed" key persists in the store, so a store kept from the previous case would
    // suppress this one.
    store = engine::KeyValueStore::inMemory();
    if (c.reviewedBefore) store->setInt("reviewed", 1);
    ServiceRun run(*store, settings(c.cooldown));
    // Completions before the component has started are not counted.
    game::Rating::promptReview();
    game::Rating::promptReview();
    run.settle();
    ASSERT_EQ(game::Rating::instance, run.rating);
    ASSERT_EQ(run.rating->reviewCooldown, c.cooldown);
    for (int i = 1; i <= c.completions; ++i) {
      game::Rating::promptReview();
      run.frames(1);
      // Stays true after the asking completion, so the checks below also catch a second event on
      // later completions.
      const bool asked = c.asksAt != 0 && i >= c.asksAt;
      EXPECT_EQ(store->hasKey("reviewed"), asked || c.reviewedBefore) << "completion " << i;
      EXPECT_EQ(reviewedEvents(run), asked ? 1 : 0) << "completion " << i;
    }
    // The countdown does not stop at zero or after a review: 3 - 6 leaves -3.
    EXPECT_EQ(run.rating->reviewCooldown, c.cooldown - c.completions);
    run.frames(60);
    const auto infos = run.linesAt(LogLevel::Info);
    const bool requested =
        std::find(infos.begin(), infos.end(), "requestFlowOperationRoutine") != infos.end();
    EXPECT_EQ(requested, c.asksAt != 0);
  }
}

// One outcome of the two-step flow. A request error ends it before the launch, so that case has no
// launch line.
struct FlowCase {
  game::ReviewErrorCode requestError;
  game::ReviewErrorCode launchError;
  std::vector<std::string> lines;  // after the start-up's three
};

TEST_F(RatingTest, TheRequestAndLaunchRoutinesLogTheirLinesAndErrors) {
  const FlowCase cases[] = {
      {game::ReviewErrorCode::NoError,
       game::ReviewErrorCode::NoError,
       {"requestFlowOperationRoutine", "launchFlowOperationRoutine"}},
      {game::ReviewErrorCode::NetworkError,
       game::ReviewErrorCode::NoError,
       {"requestFlowOperationRoutine", "review info error: NetworkError"}},
      {game::ReviewErrorCode::NoError,
       game::ReviewErrorCode::InternalError,
       {"requestFlowOperationRoutine", "launchFlowOperationRoutine", "review launch error: InternalError"}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.lines.back());
    store = engine::KeyValueStore::inMemory();
    game::LocalReviewSettings review;
    review.delaySeconds = 0.2;
    review.requestError = c.requestError;
    review.launchError = c.launchError;
    ServiceRun run(*store, settings(1), review);
    run.settle();
    bool dialogShown = false;
    // Answers from within the call, so the launch can finish without a player.
    run.review->setDialog([&](std::function<void(game::ReviewChoice)> answered) {
      dialogShown = true;
      answered(game::ReviewChoice::Decline);
    });
    game::Rating::promptReview();
    // "reviewed" is written before the service has answered anything.
    EXPECT_TRUE(store->hasKey("reviewed"));
    run.frames(60);
    auto infos = run.linesAt(LogLevel::Info);
    ASSERT_GE(infos.size(), 3u);
    // Drops the start-up lines; the size check above keeps the erase within the vector.
    infos.erase(infos.begin(), infos.begin() + 3);
    EXPECT_EQ(infos, c.lines);
    // The launch line comes last just when both steps succeed, and the dialog may appear in that
    // case alone.
    EXPECT_EQ(dialogShown, c.lines.back() == "launchFlowOperationRoutine");
    EXPECT_FALSE(run.rating->IsTryingToAskForReview);
    // Service failures are expected as Info lines, not as errors.
    EXPECT_TRUE(run.linesAt(LogLevel::Error).empty());
  }
}

TEST_F(RatingTest, ALaunchWaitsForThePlayersAnswer) {
  ServiceRun run(*store, settings(1));
  run.settle();
  std::function<void(game::ReviewChoice)> answer;
  // Keeps the callback instead of calling it, which leaves the launch waiting until the test
  // answers.
  run.review->setDialog(
      [&](std::function<void(game::ReviewChoice)> answered) { answer = std::move(answered); });
  game::Rating::promptReview();
  run.frames(120);
  ASSERT_TRUE(answer);
  const auto launched = run.traced("review");
  answer(game::ReviewChoice::Rate);
  run.frames(3);
  const auto answered = run.traced("review");
  // Exactly one review line may be added by the answer, so nothing was recorded as answered during
  // the 120 frames of waiting.
  ASSERT_EQ(answered.size(), launched.size() + 1);
  EXPECT_EQ(answered.back()["choice"], "rate");
}

}  // namespace
