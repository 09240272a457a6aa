// The services' cost in frames (goal: with them on, no frame over 20 ms).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" bench_services
//
// A new player's start at 1280x720, twice: through the boot,
// the consent dialog (allowed), the app-open test ad (closed), the menu and
// 30 s of level 1 with the car on autopilot, frames back to back at 1/60 s
// of game time each (no pacer). Headless first, where a frame is the
// game's and the services' CPU alone; then in a window, each frame timed
// to the GPU's finish (under Xvfb that is a software renderer, whose
// drawing outweighs everything else and varies with the machine's load).
// Each way, once with
// the ad layer (fast loads, so every format is loaded and shown), the
// analytics service and the session recording on; once with the ad layer
// and the recording off (analytics is part of "Main" and stays). Prints
// the worst frame, the 99th percentile and the median of each, the boot's
// frames and the rest apart.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/InputScript.h"
#include "app/RunLoop.h"
#include "app/ScriptedPlatform.h"
#include "app/WindowedGame.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/vehicle/CarControls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Allow at 5 s and close the app-open ad at 7 s (with the ad layer: there
// is neither without it), Play at 8 s, the tutorial closed at 16 s; the skip
// offer and WATCH AD at 30 s, Escape at 34 s (the rewarded ad, or the offer).
std::string script(bool ads) {
  std::string text = ads ? "{\"t\": 5, \"key\": \"Return\"}\n{\"t\": 7, \"key\": \"Escape\"}\n" : "";
  return text + R"({"t": 8, "key": "Return"}
{"t": 16, "key": "Escape"}
{"t": 30, "key": "Tab"}
{"t": 31, "click": [0.396, 0.657]}
{"t": 34, "key": "Escape"}
)";
}
constexpr double kSeconds = 45.0;

struct Figures {
  std::vector<double> boot, game;  // ms per frame
};

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

app::Options benchOptions(bool services, bool headless) {
  const fs::path dataDir =
      fs::temp_directory_path() / (services ? "neon-bench-services-on" : "neon-bench-services-off");
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  // Quick loads, a short countdown: every format loads and shows in the run.
  std::ofstream(dataDir / "ads.json") << R"({"loadDelay": 0.5, "countdown": 2})";
  app::Options options;
  options.headless = headless;
  options.boot = true;
  options.dataDir = dataDir.string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  options.autopilot = true;
  options.ads = services;
  return options;
}

// Runs kSeconds of frames through `loop`, each timed with `finish` at its end.
template <class Finish>
void timeFrames(app::RunLoop& loop, game::GameSession& session, Finish finish, Figures& figures) {
  const int frames = static_cast<int>(kSeconds * 60.0);
  for (int frame = 0; frame < frames; ++frame) {
    const bool booting = session.scene()->name() != "Main";
    const auto start = Clock::now();
    if (!loop.frame()) break;
    finish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    (booting ? figures.boot : figures.game).push_back(ms);
  }
}

bool run(bool services, bool headless, Figures& figures) {
  const app::Options options = benchOptions(services, headless);
  std::string error;
  const auto events = app::parseInputScript(script(services), "bench script", &error);
  if (!events) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (headless) {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({options.width, options.height, {}});
    app::GameApp game(options);
    app::ScriptedPlatform scripted(platform, *events, [&game] { return game.services().time.time; });
    game.usePlatform(scripted, input);
    game.recordSessions(services);
    if (game.start() != 0) return false;
    input.setBindings(game::loadInputBindings(app::findAssetsFolder(options)));
    app::RunParts parts{scripted};
    parts.recorder = game.recorder();
    app::RunLoop loop(game.session(), parts);
    timeFrames(
        loop, game.session(), [] {}, figures);
  } else {
    int status = 0;
    auto game = app::openWindowedGame(options, *events, &status,
                                      [services](app::GameApp& app) { app.recordSessions(services); });
    if (!game) return false;
    app::RunParts parts = game->runParts();
    parts.pacer = nullptr;  // back to back, 1/60 s of game time each: the frames' own cost
    app::RunLoop loop(game->game->session(), parts);
    timeFrames(
        loop, game->game->session(), [&game] { game->renderer->finish(); }, figures);
  }
  fs::remove_all(options.dataDir);
  return true;
}

std::vector<double> everyFrame(const Figures& f) {
  std::vector<double> all = f.boot;
  all.insert(all.end(), f.game.begin(), f.game.end());
  return all;
}

void print(const char* name, const Figures& f) {
  const std::vector<double> all = everyFrame(f);
  std::printf("  %-34s worst %6.2f  p99 %6.2f  median %5.2f  (%zu frames)\n", name, percentile(all, 1.0),
              percentile(all, 0.99), percentile(all, 0.5), all.size());
  std::printf("  %-34s worst %6.2f  p99 %6.2f  median %5.2f\n", "    the boot's frames",
              percentile(f.boot, 1.0), percentile(f.boot, 0.99), percentile(f.boot, 0.5));
  std::printf("  %-34s worst %6.2f  p99 %6.2f  median %5.2f\n", "    Main's frames", percentile(f.game, 1.0),
              percentile(f.game, 0.99), percentile(f.game, 0.5));
}

}  // namespace

int main() {
  for (const bool headless : {true, false}) {
    Figures on, off;
    if (!run(true, headless, on) || !run(false, headless, off)) return 1;
    std::printf("%s: frames of a new player's first %.0f s at 1280x720, back to back (ms):\n",
                headless ? "headless" : "in a window", kSeconds);
    print("services on (ads, analytics, recording)", on);
    print("services off (analytics only)", off);
    std::printf("  worst frame with the services: %.2f ms (target <= 20)\n", percentile(everyFrame(on), 1.0));
  }
  return 0;
}
