// The command line of neonroad: `--name value` or `--name=value`, each
// option at most once. Unknown options and bad values are one-line errors
// (the caller exits with status 2).
#pragma once

#include "engine/core/Screen.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<int> level;  // 1-based, direct play of that level; not yet checked against the level list
  bool hard = false;
  std::optional<double> seconds;  // game time, then quit
  std::string dataDir;            // empty: the platform's per-user data folder
  std::string tracePath;
  std::string servicesPath;  // the local services' settings; empty: services.json in the data folder
  std::string assetsDir;     // empty: next to the executable
  bool printStore = false;
  bool autopilot = false;
  std::string screenshotPath;  // PNG of the last frame, written before quitting
  // PNGs of the frames at these game times (--screenshot-at T:FILE,...), in time order.
  struct TimedShot {
    double seconds = 0.0;
    std::string path;
  };
  std::vector<TimedShot> timedShots;
  // In a window: fixed 1/60 s frames one after another, as fast as they are
  // drawn, so that the run plays as a headless one does, whatever the load.
  bool unpaced = false;
  std::string inputPath;  // scripted input, JSON lines (app/InputScript.h)
  int width = 1280;       // window size (--size WxH)
  int height = 720;
  // Edges covered on the screen, pixels, left/top/right/bottom (--safe-area
  // L,T,R,B): a phone's notch on a desktop or headless run. Unset: the
  // platform's own (zero on a desktop, the page's in the browser).
  std::optional<engine::ScreenInsets> safeArea;
  // The local ad layer (--ads on|off); unset: on in a window, off headless.
  std::optional<bool> ads;
  // The world's resolution (--render-scale auto|S): a share S of the
  // window's sides from 0.6 to 1, or chosen from the frame times as they
  // come. Unset: auto in a window a player drives, 1 where a run has to
  // repeat (--seconds, --input, --unpaced, --autopilot, screenshots).
  std::optional<float> renderScale;
  bool renderScaleAuto = false;
  std::string adSettingsPath;  // --ad-settings; empty: ads.json in the data folder
  bool validateLevels = false;
  // Above 0: print the frame's and each render part's median every that
  // many seconds (--frame-timings S).
  double frameTimings = 0.0;
  // Start through the boot scene (splash, recording, "Main" after 3 s):
  // always in a window without --level; headless only with --boot.
  bool boot = false;
  std::string replayPath;  // --replay: play a session recording back headless
  // Set by a replay from its recording, not by the command line: the scene
  // is dressed as the recorded run's was (a windowed run's).
  std::optional<bool> sceneVisuals;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
// Whether a run with these options starts in the boot scene: a window
// without --level, or --boot (a replay always does, as every recording did).
bool startsWithBoot(const Options& options);
// What --help prints: every option, the controls, where saves live (by
// default `defaultDataFolder`) and the exit statuses.
std::string helpText(const std::string& defaultDataFolder);
// The game's version, "0.1.0" (the project's version in CMakeLists.txt).
const char* gameVersion();

}  // namespace app
