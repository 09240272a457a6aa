// The ad layer as a player meets it, headless through the command line: the
// consent dialog answered, level 1 skipped from the skip offer by a
// rewarded test ad that the script closes, level 2 started; and the same
// with consent refused, where no ad is ever requested and the offer stays.
#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct AdsFlowCase {
  const char* name;
  const char* answer;  // the scripted answer to the consent dialog
  bool allowed;
};

class AdsFlow : public ::testing::TestWithParam<AdsFlowCase> {};

TEST_P(AdsFlow, ConsentThenSkipALevelWithARewardedAd) {
  const AdsFlowCase c = GetParam();
  const fs::path dir = fs::temp_directory_path() / (std::string("neon-ads-flow-") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The dialog comes up over level 1 and pauses it; Escape resumes; Tab
  // opens the skip offer; a click on WATCH AD; Escape closes the ad.
  std::ofstream(dir / "input.jsonl") << c.answer << "\n"
                                     << R"({"t": 2, "key": "Escape"})"
                                     << "\n"
                                     << R"({"t": 4, "key": "Tab"})"
                                     << "\n"
                                     << R"({"t": 5, "click": [0.396, 0.657]})"
                                     << "\n"
                                     << R"({"t": 12, "key": "Escape"})"
                                     << "\n";
  // No app-open ad at the start: this script answers the dialog and goes
  // straight to the skip offer.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "remote-config.json") << R"({"OpenAd": false})";
  const fs::path trace = dir / "trace.jsonl";
  ASSERT_EQ(app::runMain({"--headless", "--ads", "on", "--level", "1", "--seconds", "16", "--input",
                          (dir / "input.jsonl").string(), "--trace", trace.string(), "--data-dir",
                          (dir / "data").string(), "--assets", std::string(NEON_SOURCE_DIR) + "/assets"},
                         {}),
            0);
  std::vector<std::string> ads, consent, levels;
  std::string front;
  std::ifstream in(trace);
  for (std::string text; std::getline(in, text);) {
    const auto line = nlohmann::json::parse(text);
    if (line["kind"] == "ad")
      ads.push_back(line["event"].get<std::string>() + " " + line["format"].get<std::string>());
    if (line["kind"] == "consent") consent.push_back(line["event"]);
    if (line["kind"] == "level") levels.push_back(line["event"]);
    if (line["kind"] == "transition" && line["event"] == "start started")
      levels.push_back("start " + std::to_string(line["level"].get<int>()));
    // What was in front just before the script's last Escape.
    if (line["kind"] == "front" && line["t"].get<double>() < 12.0)
      front = line["screen"].is_null() ? "" : line["screen"].get<std::string>();
  }
  EXPECT_EQ(consent, (std::vector<std::string>{"update", "asked", "answered"}));
  if (c.allowed) {
    EXPECT_EQ(ads,
              (std::vector<std::string>{"request interstitial", "request rewarded", "load interstitial",
                                        "load rewarded", "show rewarded", "paid rewarded", "reward rewarded",
                                        "close rewarded", "request rewarded", "load rewarded"}));
    EXPECT_EQ(levels, (std::vector<std::string>{"skipped", "start 2"}));
    EXPECT_EQ(front, "ad");
  } else {
    EXPECT_EQ(ads, std::vector<std::string>{});
    EXPECT_EQ(levels, std::vector<std::string>{});
    EXPECT_EQ(front, "skip") << "WATCH AD does nothing without ads: the offer stays";
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdsFlow,
                         ::testing::Values(AdsFlowCase{"Allowed", R"({"t": 1, "key": "Return"})", true},
                                           AdsFlowCase{"Refused", R"({"t": 1, "click": [0.617, 0.768]})",
                                                       false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
