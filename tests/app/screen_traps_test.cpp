// No screen traps the player: ten minutes of headless play under seeded
// random keys, pad, mouse and touch (presses in quick bursts as well as
// slow ones), read back from the trace. Whatever the player does, the game
// is never left
//   - for more than 2 s with no screen taking input (the intro hands on to
//     the level by itself, within 3.5 s);
//   - with the car running under any screen but the play screen (a pause,
//     skip offer or tutorial that does not hold the car);
//   - for more than 2 s with the car standing under the bare play screen
//     while no transition runs (nothing left to resume it).
// A failing seed keeps its script and trace and names them, so
// `neonroad --headless --input SCRIPT` replays it.
#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPlaySeconds = 600.0;

// One random player. Gaps between actions are short (a double press, a
// press during a fade) as often as they are long.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint32_t seed) : random_(seed) {}

  std::string script() {
    std::vector<std::pair<double, std::string>> lines;
    for (double t = 0.5; t < kPlaySeconds;) {
      act(t, lines);
      const double kind = uniform(0, 1);
      t += kind < 0.4 ? uniform(0.01, 0.12) : kind < 0.8 ? uniform(0.12, 1.0) : uniform(1.0, 4.0);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [t, line] : lines) text += line + "\n";
    return text;
  }

 private:
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random_)];
  }
  static std::string at(double t) {
    std::ostringstream s;
    s << "{\"t\": " << t << ", ";
    return s.str();
  }
  std::string point() {
    std::ostringstream s;
    s << "[" << uniform(0, 1) << ", " << uniform(0, 1) << "]";
    return s.str();
  }

  void act(double t, std::vector<std::pair<double, std::string>>& lines) {
    static const char* const kKeys[] = {"Return", "Space", "Escape", "Tab", "Up",
                                        "Down",   "Left",  "Right",  "A",   "D"};
    static const char* const kButtons[] = {"a",    "b",      "x",      "y",      "start",
                                           "dpup", "dpdown", "dpleft", "dpright"};
    const double what = uniform(0, 1);
    std::ostringstream line;
    if (what < 0.35) {
      line << at(t) << "\"key\": \"" << pick(kKeys) << "\", \"hold\": " << uniform(0.03, 0.8) << "}";
    } else if (what < 0.6) {
      line << at(t) << "\"pad\": \"" << pick(kButtons) << "\", \"hold\": " << uniform(0.03, 0.5) << "}";
    } else if (what < 0.65) {
      line << at(t) << "\"axis\": \"leftx\", \"value\": " << uniform(-1, 1) << "}";
    } else if (what < 0.78) {
      line << at(t) << "\"click\": " << point() << "}";
    } else if (what < 0.88) {
      line << at(t) << "\"tap\": " << point() << ", \"finger\": " << pick({0, 1}) << "}";
    } else if (what < 0.94) {
      const double until = t + uniform(0.05, 1.5);
      const std::string where = point();
      lines.emplace_back(t, at(t) + "\"mouse\": " + where + ", \"down\": true}");
      lines.emplace_back(until, at(until) + "\"mouse\": " + where + ", \"down\": false}");
      return;
    } else {
      const double until = t + uniform(0.05, 1.5);
      const std::string where = point();
      lines.emplace_back(t, at(t) + "\"touch\": " + where + ", \"down\": true, \"finger\": 2}");
      lines.emplace_back(until, at(until) + "\"touch\": " + where + ", \"down\": false, \"finger\": 2}");
      return;
    }
    lines.emplace_back(t, line.str());
  }
  int pick(std::initializer_list<int> items) {
    return *(items.begin() + std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random_));
  }

  std::mt19937 random_;
};

// What the trace says, as one state that changes at the trace's times.
struct Watch {
  std::string front;  // the screen taking input, "" for none
  std::string car = "running";
  bool transition = false;

  struct Rule {
    const char* what;
    double limit;
    double since = -1.0;  // when the condition began, -1 while it does not hold
  };
  Rule noInput{"no screen takes input", 2.0};
  Rule introHolds{"the intro holds the game", 3.5};
  Rule carUnderScreen{"the car runs under a screen other than the play screen", 0.25};
  Rule carStands{"the car stands under the bare play screen with no transition running", 2.0};
  std::vector<std::string> faults;

  // After each trace line (and once at the end, `ended`): a stretch in
  // which a rule's condition held longer than its limit is one fault.
  void check(Rule& rule, bool holds, double t) {
    if (holds && rule.since < 0.0) rule.since = t;
    if (holds || rule.since < 0.0) return;
    if (t - rule.since > rule.limit) {
      std::ostringstream s;
      s << rule.what << " from " << rule.since << " s to " << t << " s";
      faults.push_back(s.str());
    }
    rule.since = -1.0;
  }
  void at(double t, bool ended = false) {
    check(noInput, !ended && front.empty(), t);
    check(introHolds, !ended && front == "intro", t);
    check(carUnderScreen, !ended && car == "running" && front != "game", t);
    check(carStands, !ended && car != "running" && front == "game" && !transition, t);
  }
  void apply(const nlohmann::json& line) {
    const std::string kind = line["kind"];
    if (kind == "front") {
      front = line["screen"].is_null() ? "" : line["screen"].get<std::string>();
    } else if (kind == "car") {
      car = line["state"];
    } else if (kind == "transition") {
      const std::string event = line["event"];
      // A transition that another one stops writes no "finished" line.
      transition = event.find("started") != std::string::npos;
    }
  }
};

std::vector<std::string> faultsIn(const fs::path& traceFile, double end) {
  Watch watch;
  std::ifstream in(traceFile);
  std::string text;
  while (std::getline(in, text)) {
    const auto line = nlohmann::json::parse(text);
    watch.apply(line);
    watch.at(line["t"]);
  }
  watch.at(end, true);
  return watch.faults;
}

struct Player {
  std::uint32_t seed;
  bool autopilot;
  bool portrait;     // 720x1280, else 1280x720
  bool ads = false;  // the local ad layer: its consent dialog, test ads and banner
};

void PrintTo(const Player& run, std::ostream* out) {
  *out << "seed " << run.seed << (run.autopilot ? " with the autopilot" : "")
       << (run.portrait ? " in portrait" : "") << (run.ads ? " with ads" : "");
}

class ScreenTraps : public ::testing::TestWithParam<Player> {};

TEST_P(ScreenTraps, TenMinutesOfRandomInputNeverLeaveThePlayerWithoutAWayOn) {
  const Player run = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("neon-traps-" + std::to_string(run.seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "input.jsonl";
  const fs::path trace = dir / "trace.jsonl";
  std::ofstream(script) << RandomPlayer(run.seed).script();

  std::vector<std::string> args = {"--headless",
                                   "--seconds",
                                   std::to_string(kPlaySeconds),
                                   "--input",
                                   script.string(),
                                   "--trace",
                                   trace.string(),
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--assets",
                                   std::string(NEON_SOURCE_DIR) + "/assets"};
  if (run.autopilot) args.push_back("--autopilot");
  // Ads that load quickly and sometimes fail to open.
  const fs::path adSettings = dir / "ads.json";
  std::ofstream(adSettings) << R"({"loadDelay": 0.5, "openFailRate": 0.1, "countdown": 2})";
  if (run.ads) args.insert(args.end(), {"--ads", "on", "--ad-settings", adSettings.string()});
  args.insert(args.end(), {"--size", run.portrait ? "720x1280" : "1280x720"});
  ASSERT_EQ(app::runMain(args, {}), 0);

  const std::vector<std::string> faults = faultsIn(trace, kPlaySeconds);
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
  if (faults.empty())
    fs::remove_all(dir);
  else
    ADD_FAILURE() << "replay: neonroad --headless --seconds 600" << (run.autopilot ? " --autopilot" : "")
                  << (run.portrait ? " --size 720x1280" : "")
                  << (run.ads ? " --ads on --ad-settings " + adSettings.string() : std::string())
                  << " --input " << script.string() << " (trace: " << trace.string() << ")";
}

// Seeds enough to meet every screen several times; each run is its own
// test, so they run side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, ScreenTraps,
                         ::testing::Values(Player{1, false, false}, Player{2, true, false},
                                           Player{3, true, true}, Player{4, false, false, true},
                                           Player{5, true, true, true}),
                         [](const ::testing::TestParamInfo<Player>& run) {
                           return "Seed" + std::to_string(run.param.seed) +
                                  (run.param.autopilot ? "Autopilot" : "") +
                                  (run.param.portrait ? "Portrait" : "") + (run.param.ads ? "Ads" : "");
                         });

}  // namespace
