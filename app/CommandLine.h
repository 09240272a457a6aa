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
  std::string assetsDir;  // empty: next to the executable
  bool printStore = false;
  bool autopilot = false;
  std::string screenshotPath;  // PNG of the last frame, written before quitting
  std::string inputPath;       // scripted input, JSON lines (app/InputScript.h)
  int width = 1280;            // window size (--size WxH)
  int height = 720;
  // Edges covered on the screen, pixels, left/top/right/bottom (--safe-area
  // L,T,R,B): a phone's notch on a desktop or headless run. Unset: the
  // platform's own (zero on a desktop, the page's in the browser).
  std::optional<engine::ScreenInsets> safeArea;
  // The local ad layer (--ads on|off); unset: on in a window, off headless.
  std::optional<bool> ads;
  std::string adSettingsPath;  // --ad-settings; empty: ads.json in the data folder
  bool validateLevels = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
// What --help prints: every option, the controls, where saves live (by
// default `defaultDataFolder`) and the exit statuses.
std::string helpText(const std::string& defaultDataFolder);
// The game's version, "0.1.0" (the project's version in CMakeLists.txt).
const char* gameVersion();

}  // namespace app
