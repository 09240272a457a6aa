// The ad layer as a player meets it, headless through the command line: the
// consent dialog answered, level 1 skipped from the skip offer by a
// rewarded test ad that the script closes, level 2 started; and the same
// with consent refused, where no ad is ever requested and the offer stays.
// Then the whole start as a new player's: the boot, the dialog, the
// app-open ad, level 1 played, an interstitial between levels, level 2
// skipped by a rewarded ad, and what "Watch ad" says when there is none.
#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct AdsFlowCase {
  const char* name;
  const char* answer;  // the scripted answer to the consent dialog
  bool allowed;
};

// ctest lists each row by its name, not its bytes.
void PrintTo(const AdsFlowCase& c, std::ostream* out) {
  *out << c.name;
}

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

// --- From the boot ------------------------------------------------------------------

struct BootFlowCase {
  const char* name;
  const char* answer;   // the scripted answer to the consent dialog at 5 s
  const char* adsJson;  // the ad layer's settings; empty: its defaults
  bool adsShow;         // the app-open, interstitial and rewarded ads come up
  bool requested;       // any ad is requested
  const char* notice;   // what "Watch ad" says on the skip offer; empty: the ad shows
};

// The trace of one run, by kind.
struct BootTrace {
  std::set<std::string> kinds;
  std::vector<std::string> boot, consent, ads, levels, notices, analytics, store, logs, screens;
  std::string frontBeforeLastEscape;
  std::string carAfterInterstitial;  // the car's state between the ad's close and the skip offer
};

BootTrace readBootTrace(const fs::path& file) {
  BootTrace t;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    const auto line = nlohmann::json::parse(text);
    const std::string kind = line["kind"];
    const double at = line["t"];
    t.kinds.insert(kind);
    if (kind == "boot") t.boot.push_back(line["event"]);
    if (kind == "consent") t.consent.push_back(line["event"]);
    if (kind == "ad")
      t.ads.push_back(line["event"].get<std::string>() + " " + line["format"].get<std::string>());
    if (kind == "level")
      t.levels.push_back(line["event"].get<std::string>() + " " + std::to_string(line["level"].get<int>()));
    if (kind == "transition" && line["event"] == "start started")
      t.levels.push_back("start " + std::to_string(line["level"].get<int>()));
    if (kind == "screen" && line["event"] == "notice") t.notices.push_back(line["notice"]);
    if (kind == "screen" && line["event"] == "shown") t.screens.push_back(line["screen"]);
    if (kind == "analytics" && line.contains("event")) t.analytics.push_back(line["event"]);
    if (kind == "store" && line["operation"] != "save")
      t.store.push_back(line["key"].get<std::string>() + "=" + line["value"].dump());
    if (kind == "log") t.logs.push_back(line["message"]);
    if (kind == "front" && at < 57.0)
      t.frontBeforeLastEscape = line["screen"].is_null() ? "" : line["screen"];
    if (kind == "car" && at >= 50.0 && at < 53.0) t.carAfterInterstitial = line["state"];
  }
  return t;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `wanted` appears in `lines` in this order, other lines between.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

void PrintTo(const BootFlowCase& c, std::ostream* out) {
  *out << c.name;
}

class BootFlow : public ::testing::TestWithParam<BootFlowCase> {};

// The car drives itself. The splash's 3 s, then the dialog, answered at
// 5 s; the app-open ad (up at 6.2 s) closed at 7 s; Play at 8 s; the
// tutorial of level 1 closed at 16 s; level 1 won at 40 s; Next at 43 s,
// where the first interstitial may come (40 s after the start), watched
// until 50 s while level 2 starts under it; the skip offer at 53 s, WATCH
// AD at 54 s, Escape at 57 s (the rewarded ad closed early, or the offer).
TEST_P(BootFlow, ANewPlayersStartSkipsLevelTwoWithARewardedAd) {
  const BootFlowCase c = GetParam();
  const fs::path dir = fs::temp_directory_path() / (std::string("neon-boot-flow-") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    std::ofstream script(dir / "input.jsonl");
    script << c.answer << "\n";
    // An Escape with no ad up would pause the level or ask to quit the menu.
    if (c.adsShow)
      script << R"({"t": 7, "key": "Escape"})"
             << "\n";
    script << R"({"t": 8, "key": "Return"})"
           << "\n"
           << R"({"t": 16, "key": "Escape"})"
           << "\n"
           << R"({"t": 43, "key": "Return"})"
           << "\n";
    if (c.adsShow)
      script << R"({"t": 50, "key": "Escape"})"
             << "\n";
    script << R"({"t": 53, "key": "Tab"})"
           << "\n"
           << R"({"t": 54, "click": [0.396, 0.657]})"
           << "\n"
           << R"({"t": 57, "key": "Escape"})"
           << "\n";
  }
  if (*c.adsJson) std::ofstream(dir / "data" / "ads.json") << c.adsJson;
  const fs::path trace = dir / "trace.jsonl";
  ASSERT_EQ(app::runMain({"--headless", "--boot", "--ads", "on", "--autopilot", "--seconds", "62", "--input",
                          (dir / "input.jsonl").string(), "--trace", trace.string(), "--data-dir",
                          (dir / "data").string(), "--assets", std::string(NEON_SOURCE_DIR) + "/assets"},
                         {}),
            0);
  const BootTrace t = readBootTrace(trace);
  const bool allowed = c.requested;

  EXPECT_EQ(t.boot, (std::vector<std::string>{"frame cap", "recording started", "waiting", "loading Main"}));
  EXPECT_EQ(t.consent, (std::vector<std::string>{"update", "asked", "answered"}));
  for (const char* kind : {"boot", "consent", "analytics", "config"})
    EXPECT_TRUE(t.kinds.count(kind)) << kind;
  EXPECT_EQ(t.kinds.count("ad"), allowed ? 1u : 0u) << "no ad is requested after a refusal";
  EXPECT_TRUE(has(t.analytics, "login"));
  EXPECT_TRUE(has(t.store, std::string("adConsent=") + (allowed ? "1" : "2")));
  EXPECT_TRUE(has(t.store, "datacubes-0=3")) << "level 1 played to its portal";
  EXPECT_TRUE(std::any_of(t.logs.begin(), t.logs.end(), [](const std::string& l) {
    return l.rfind("Remote data loaded and ready (last fetch time ", 0) == 0;
  }));
  EXPECT_EQ(t.notices, c.notice[0] ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
  if (c.adsShow) {
    EXPECT_TRUE(inOrder(t.ads, {"request appOpen", "request interstitial", "request rewarded", "show appOpen",
                                "close appOpen", "show interstitial", "close interstitial", "show rewarded",
                                "close rewarded", "request rewarded"}));
    EXPECT_EQ(t.levels,
              (std::vector<std::string>{"start 1", "completed 1", "start 2", "skipped 2", "start 3"}));
    EXPECT_TRUE(has(t.store, "maxLevel=1")) << "the skip keeps level 2 as passed";
    EXPECT_TRUE(inOrder(t.analytics, {"login", "AdPaid", "Skipped"}));
    EXPECT_TRUE(inOrder(
        t.logs, {"Loading the app open ad.", "Loading the rewarded ad.", "Showing app open ad.",
                 "App open ad full screen content closed.", "Interstitial ad full screen content opened.",
                 "Rewarded ad full screen content opened.", "Rewarded ad full screen content closed.",
                 "Loading the rewarded ad."}));
    // Level 2 started under the interstitial and drives on as it closes.
    EXPECT_EQ(t.carAfterInterstitial, "running");
    EXPECT_FALSE(has(t.screens, "pause")) << "an ad between levels leaves no pause behind";
  } else {
    for (const std::string& ad : t.ads) EXPECT_EQ(ad.rfind("show", 0), std::string::npos) << ad;
    EXPECT_EQ(t.levels, (std::vector<std::string>{"start 1", "completed 1", "start 2"}));
    EXPECT_EQ(t.frontBeforeLastEscape, "skip") << "no ad to show: the offer stays";
    EXPECT_FALSE(has(t.analytics, "Skipped"));
    EXPECT_FALSE(has(t.logs, "Rewarded ad full screen content opened."));
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Players, BootFlow,
    ::testing::Values(
        BootFlowCase{"Allowed", R"({"t": 5, "key": "Return"})", "", true, true, ""},
        BootFlowCase{"Refused", R"({"t": 5, "click": [0.617, 0.768]})", "", false, false, "ads off"},
        // Every load takes a minute, longer than the run: the ads are still on their way.
        BootFlowCase{"StillLoading", R"({"t": 5, "key": "Return"})", R"({"loadDelay": 60})", false, true,
                     "not ready"},
        // No load fills, and a failed rewarded load is not tried again.
        BootFlowCase{"NoFill", R"({"t": 5, "key": "Return"})", R"({"fillRate": 0})", false, true, "no ad"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
