/*
 * Feeds JSON text to the service settings reader and checks both results it gives: the returned
 * message, empty on success, and the settings object it fills. One test sets many keys at once;
 * the other goes through a table of bad inputs, where a message must come back and the checked
 * settings must keep their defaults.
 */
#include "game/services/ServiceSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

TEST(ServiceSettings, AFileSwitchesOnDelaysFailuresAndAddresses) {
  game::ServiceSettings settings;
  const std::string fault = game::readServiceSettings(
      R"({"analytics": {"delay": 0.5, "dependencies": "UnavailableDisabled", "fetch": "fail", "batch": 7,
                        "collectorUrl": "http://127.0.0.1:8125/events", "retryFirst": 1},
          "review": {"delay": 2, "requestError": "NetworkError", "launchError": "InternalError"}})",
      settings);
  ASSERT_EQ(fault, "");
  EXPECT_EQ(settings.analytics.delaySeconds, 0.5);
  EXPECT_EQ(settings.analytics.dependencies, game::DependencyStatus::UnavailableDisabled);
  // The word "fail" in the file becomes a plain flag here.
  EXPECT_TRUE(settings.analytics.failFetch);
  EXPECT_EQ(settings.analytics.batchEvents, 7u);
  EXPECT_EQ(settings.analytics.collectorUrl, "http://127.0.0.1:8125/events");
  // Written as the integer 1 in the file, so seconds need no decimal point.
  EXPECT_EQ(settings.analytics.retryFirstSeconds, 1.0);
  EXPECT_EQ(settings.review.delaySeconds, 2.0);
  EXPECT_EQ(settings.review.requestError, game::ReviewErrorCode::NetworkError);
  EXPECT_EQ(settings.review.launchError, game::ReviewErrorCode::InternalError);
}

TEST(ServiceSettings, ABadFileIsOneFaultAndChangesNothing) {
  // Each message is matched by a fragment that names the offending key where there is one. In the
  // last row the analytics part is valid and the review part is not, so a reader that stored
  // values as it went would leave a delay of 1 behind.
  const std::pair<const char*, const char*> cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"analytics": 3})", "analytics must be an object"},
      {R"({"analytics": {"delay": -1}})", "analytics.delay must be a number of seconds"},
      {R"({"analytics": {"batch": 0}})", "analytics.batch must be a whole number"},
      {R"({"analytics": {"dependencies": "Sometimes"}})", "analytics.dependencies must be"},
      {R"({"analytics": {"collectorUrl": "ftp://host/x?key=SECRET"}})",
       "analytics.collectorUrl must be an http(s)"},
      {R"({"review": {"requestError": "Oops"}})", "review.requestError must be"},
      {R"({"analytics": {"delay": 1}, "review": {"delay": "soon"}})", "review.delay must be"},
  };
  for (const auto& [text, fault] : cases) {
    SCOPED_TRACE(text);
    game::ServiceSettings settings;
    const std::string got = game::readServiceSettings(text, settings);
    EXPECT_THAT(got, ::testing::HasSubstr(fault));
    // The rejected address must not be echoed in the message, as its query may hold a key.
    EXPECT_EQ(got.find("SECRET"), std::string::npos);
    EXPECT_EQ(settings.analytics.delaySeconds, 0.0);
    EXPECT_EQ(settings.review.delaySeconds, game::LocalReviewSettings{}.delaySeconds);
  }
}

}  // namespace
