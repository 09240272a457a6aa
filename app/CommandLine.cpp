/*
 * Turns the argument list into an Options value in one pass and writes the text for --help. Both
 * work from the table kOptions: the parser looks there whether an option exists and takes a value,
 * and the help text prints the same rows. The parser then stores each value through a chain of
 * name comparisons, with ranges checked on the spot. Rules that join several options wait until
 * all arguments are read, since options may come in any order. The first problem ends the parse
 * with its message in ParseResult::error.
 */
#include "app/CommandLine.h"

#include "engine/platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace app {
namespace {

// Upper limit for both sides of --size; it also keeps the later cast from long to int lossless.
constexpr int kMaxWindowSide = 8192;

// Accepts only text that is a number to its last character: "12x" stops at the x and gives
// nothing. strtol reports overflow through errno and does not clear it on success, so errno is
// zeroed first. Leading spaces and a sign are allowed, so a negative number passes and callers
// check the range.
std::optional<long> parseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

// Works as parseInt does, for doubles. strtod also reads "inf" and "nan", which the isfinite test
// turns away, so callers can compare the result with plain range checks.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Every option, in the order --help lists them. `value` names what an
// option takes (null for a flag) and `needs` says it when it is missing.
struct OptionInfo {
  const char* name;
  const char* value;
  // Completes the message for a missing value, as in "--level needs a level number".
  const char* needs;
  const char* help;
};

// A row here makes an option known and lists it in the help, but storing its value takes a
// matching comparison in parseCommandLine as well; without one the option would be accepted and do
// nothing.
const OptionInfo kOptions[] = {
    {"--headless", nullptr, nullptr, "no window and no sound; fixed 1/60 s frames as fast as the CPU allows"},
    {"--level", "N", "a level number", "play level N (from 1) at once instead of opening in the menu"},
    {"--hard", nullptr, nullptr, "hard mode (levels may have a higher top speed)"},
    {"--seconds", "S", "a number of seconds", "quit after S seconds of game time"},
    {"--autopilot", nullptr, nullptr, "the car drives itself"},
    {"--data-dir", "DIR", "a folder", "where saves and the game's other files go (see Saves below)"},
    {"--assets", "DIR", "a folder",
     "the game's assets (default: $NEON_ASSETS, else assets next to the program, else "
     "../share/neonroad/assets from it, as installed)"},
    {"--size", "WxH", "WIDTHxHEIGHT", "window size (default 1280x720; made smaller to fit the display)"},
    {"--safe-area", "L,T,R,B", "four pixel counts L,T,R,B",
     "keep the controls this many pixels in from the left, top, right and bottom edges (a notch)"},
    {"--screenshot", "FILE", "a file",
     "in a window with --seconds: write the last frame as a PNG (JPEG for a .jpg path)"},
    {"--screenshot-at", "SHOTS", "T:FILE pairs, comma separated",
     "in a window with --seconds: write the frame at game time T as a PNG to FILE, for each pair"},
    {"--unpaced", nullptr, nullptr,
     "in a window: fixed 1/60 s frames back to back, as fast as they draw (repeatable screenshots)"},
    {"--trace", "FILE", "a file",
     "write what happens as JSON lines (log, store writes, progression, screens)"},
    {"--services", "FILE", "a file",
     "the local services' settings: delays, failures, addresses (default: services.json in the data folder)"},
    {"--input", "FILE", "a file of scripted input",
     "play the timed input in FILE (JSON lines, see the README)"},
    {"--ads", "SWITCH", "on or off",
     "on or off: the local ad layer, its consent dialog, test ads and banner (default: on in a window)"},
    {"--ad-settings", "FILE", "a file",
     "the local ad layer's settings (JSON; default: ads.json in the data folder when there is one)"},
    {"--print-store", nullptr, nullptr, "print every saved key and value, then quit"},
    {"--validate-levels", nullptr, nullptr,
     "drive every level headless with the autopilot and as a player would; report each"},
    {"--boot", nullptr, nullptr,
     "start through the boot scene (splash, recording, the menu after 3 s) in a headless run too"},
    {"--replay", "FILE", "a session recording",
     "play a session recording (recordings/ in the data folder) back headless, frame for frame"},
    {"--render-scale", "SCALE", "auto or a number from 0.6 to 1",
     "in a window: the world's resolution as a share of the window's (auto: lowered while frames run late)"},
    {"--frame-timings", "S", "a number of seconds",
     "every S seconds print the median frame and each labelled part of the render (World, VHS, UI...)"},
    {"--help", nullptr, nullptr, "this text (also -h)"},
    {"--version", nullptr, nullptr, "the game's version"},
};

// Matches the whole name, dashes included, so abbreviations are unknown options. The pointer leads
// into the static table and stays valid; null means there is no such option.
const OptionInfo* findOption(const std::string& name) {
  for (const auto& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

// A replay or --boot decides first, even with --headless or --level: "--level 3" alone gives
// false, "--level 3 --boot" gives true.
bool startsWithBoot(const Options& options) {
  if (!options.replayPath.empty() || options.boot) return true;
  return !options.headless && !options.level && !options.validateLevels;
}

const char* gameVersion() {
  return NEON_VERSION;
}

std::string helpText(const std::string& defaultDataFolder) {
  std::string text =
      "Neon Road, an arcade racer.\n"
      "usage: neonroad [options]\n"
      "\n"
      "Options (--name value or --name=value, each at most once):\n";
  for (const auto& option : kOptions) {
    std::string head =
        std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
    // Pads the name column to 24 characters but keeps at least one space before the help: "
    // --level N" has 11 characters and gets 13 spaces, while "  --screenshot-at SHOTS" has 23 and
    // gets one.
    head.resize(std::max<std::size_t>(head.size() + 1, 24), ' ');
    text += head + option.help + "\n";
  }
  text +=
      "\n"
      "Controls:\n"
      "  steer        A and D or the Left and Right arrows; a gamepad's left stick or d-pad;\n"
      "               hold the mouse button or a finger on the left or right half of the screen\n"
      "  menus        arrows or d-pad to move, Enter, Space or pad A to choose; or click or tap\n"
      "  back, pause  Escape, pad B or Start\n"
      "  skip level   Tab or pad Y while driving offers to skip the level\n"
      "  fullscreen   F11\n"
      "\n"
      "Saves: store.db (progress and settings), progression.jsonl and recordings/ in the data folder,\n"
      "  " +
      defaultDataFolder +
      " unless --data-dir says otherwise\n"
      "  ($XDG_DATA_HOME/neonroad when that is an absolute path, else ~/.local/share/neonroad;\n"
      "  with no home folder at all, ./neonroad-data in the working folder).\n"
      "\n"
      "Exit status: 0 success; 1 a failure while running (no display, a game file that cannot be\n"
      "  read, a screenshot that cannot be written, a level that fails --validate-levels);\n"
      "  2 a bad value on the command line. Either failure prints one line saying what went wrong.\n";
  return text;
}

// Every element of args is read as an option or its value, so the program's own name must not be
// among them. A --help does not cut the parse short: a mistake elsewhere on the line still comes
// back as an error.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  // Returns a copy of the result with the options read so far still in it, so a caller has to look
  // at error before using them.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  // A second --level (say) is a typo or a script gone wrong; taking the
  // last one silently would play something nobody asked for.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Rewriting -h here lets the duplicate check count "-h --help" as the same option given twice.
    std::string name = args[i] == "-h" ? "--help" : args[i];
    if (name.rfind("--", 0) != 0) return fail("unexpected argument '" + name + "' (try --help)");
    // --level=3 reads as --level 3.
    std::optional<std::string> attached;
    // Splits at the first equals sign only, so a value may contain more of them: --data-dir=a=b
    // gives "a=b". The value is copied out before the name is cut.
    if (const auto equals = name.find('='); equals != std::string::npos) {
      attached = name.substr(equals + 1);
      name.resize(equals);
    }
    const OptionInfo* option = findOption(name);
    if (!option) return fail("unknown option '" + name + "' (try --help)");
    if (!seen.insert(name).second) return fail(name + " is given twice");
    // A flag never takes the next argument: in "--hard 3" the 3 is read as an argument of its own
    // and refused as unexpected.
    if (!option->value) {
      if (attached) return fail(name + " takes no value, got '" + *attached + "'");
      if (name == "--headless") o.headless = true;
      if (name == "--hard") o.hard = true;
      if (name == "--print-store") o.printStore = true;
      if (name == "--autopilot") o.autopilot = true;
      if (name == "--unpaced") o.unpaced = true;
      if (name == "--validate-levels") o.validateLevels = true;
      if (name == "--boot") o.boot = true;
      if (name == "--help") o.help = true;
      if (name == "--version") o.version = true;
      continue;
    }
    std::string text;
    // The next argument counts as the value unless it starts with two dashes, so "--trace --hard"
    // reports a missing file instead of writing to one named "--hard". A single dash passes, which
    // lets "-5" reach the range checks. The ++i keeps the loop from reading the value again as an
    // option.
    if (attached) {
      text = *attached;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      text = args[++i];
    }
    // Catches "--level" at the end of the line and "--level=" alike.
    if (text.empty()) return fail(name + " needs " + option->needs);

    if (name == "--level") {
      // Whether the level exists is known once the level list is read.
      const auto n = parseInt(text);
      // These bounds only make the cast to int lossless; 0 and negative numbers pass here and are
      // refused in GameApp::open against the number of levels.
      if (!n || *n < -1000000 || *n > 1000000)
        return fail("--level must be a level number, got '" + text + "'");
      o.level = static_cast<int>(*n);
    } else if (name == "--seconds") {
      const auto s = parseNumber(text);
      if (!s || *s <= 0 || *s > 1.0e6) return fail("--seconds must be a positive number, got '" + text + "'");
      o.seconds = *s;
    } else if (name == "--data-dir") {
      o.dataDir = text;
    } else if (name == "--trace") {
      o.tracePath = text;
    } else if (name == "--services") {
      o.servicesPath = text;
    } else if (name == "--screenshot") {
      o.screenshotPath = text;
    } else if (name == "--screenshot-at") {
      std::size_t start = 0;
      // A start one past the size means done, while a start equal to the size means the text ended
      // in a comma. The loop still runs then, finds an empty pair and refuses it. For
      // "1:a.png,2:b.png" start goes 0, 8, 16 with a size of 15.
      while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string pair =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The first colon ends the time, so a file name may contain colons but no comma.
        const auto colon = pair.find(':');
        const auto t = colon == std::string::npos ? std::nullopt : parseNumber(pair.substr(0, colon));
        // A missing colon leaves t empty, so the test stops before colon + 1 is computed from
        // npos.
        if (!t || *t < 0 || *t > 1.0e6 || colon + 1 >= pair.size())
          return fail("--screenshot-at must be T:FILE pairs separated by commas, got '" + text + "'");
        // Equal times are allowed. The rising order makes the last entry the latest, which the
        // check against --seconds below relies on.
        if (!o.timedShots.empty() && *t < o.timedShots.back().seconds)
          return fail("--screenshot-at must list its times in order, got '" + text + "'");
        o.timedShots.push_back({*t, pair.substr(colon + 1)});
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
      }
    } else if (name == "--input") {
      o.inputPath = text;
    } else if (name == "--replay") {
      o.replayPath = text;
    } else if (name == "--assets") {
      o.assetsDir = text;
    } else if (name == "--ads") {
      if (text != "on" && text != "off") return fail("--ads must be on or off, got '" + text + "'");
      o.ads = text == "on";
    } else if (name == "--render-scale") {
      // Here scale is empty both for "auto" and for unreadable text, so the next test compares the
      // text again to tell them apart. The range is checked on the double, before narrowing to
      // float, so "0.6" itself passes.
      const std::optional<double> scale = text == "auto" ? std::nullopt : parseNumber(text);
      if (text != "auto" && (!scale || !(*scale >= 0.6 && *scale <= 1.0)))
        return fail("--render-scale must be auto or a number from 0.6 to 1, got '" + text + "'");
      o.renderScaleAuto = text == "auto";
      if (scale) o.renderScale = static_cast<float>(*scale);
    } else if (name == "--frame-timings") {
      const auto s = parseNumber(text);
      if (!s || *s <= 0 || *s > 3600)
        return fail("--frame-timings must be a number of seconds above 0 and at most 3600, got '" + text +
                    "'");
      o.frameTimings = *s;
    } else if (name == "--ad-settings") {
      o.adSettingsPath = text;
    } else if (name == "--size") {
      // "1280x720" splits into 1280 and 720. A second x stays in the height and makes it
      // unreadable, and a missing side is empty text, which parseInt refuses.
      const auto x = text.find('x');
      const auto w = x == std::string::npos ? std::nullopt : parseInt(text.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : parseInt(text.substr(x + 1));
      if (!w || !h || *w < engine::kMinWindowSide || *h < engine::kMinWindowSide || *w > kMaxWindowSide ||
          *h > kMaxWindowSide)
        return fail("--size must be WIDTHxHEIGHT between " + std::to_string(engine::kMinWindowSide) +
                    " and " + std::to_string(kMaxWindowSide) + ", got '" + text + "'");
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    } else if (name == "--safe-area") {
      float edges[4] = {};
      std::size_t start = 0;
      int count = 0;
      // A bad part breaks out before count goes up, so count reaches 4 only after four good
      // numbers.
      for (; count < 4 && start <= text.size(); ++count) {
        const auto comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto n = parseNumber(part);
        if (!n || *n < 0 || *n > 4096) break;
        edges[count] = static_cast<float>(*n);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
      }
      // "1,2,3" ends with count 3. In "1,2,3,4,5" count is 4 but start still lies within the text,
      // which shows there is more than four values.
      if (count != 4 || start <= text.size())
        return fail("--safe-area must be four pixel counts from 0 to 4096, L,T,R,B, got '" + text + "'");
      o.safeArea = engine::ScreenInsets{edges[0], edges[1], edges[2], edges[3]};
    }
  }
  if (!o.screenshotPath.empty() && (o.headless || !o.seconds))
    return fail("--screenshot needs a window and --seconds (it writes the last frame)");
  if (!o.timedShots.empty() && (o.headless || !o.seconds))
    return fail("--screenshot-at needs a window and --seconds");
  // Reading *o.seconds relies on the check above, which returned if it was unset. A shot exactly
  // at the end time is allowed.
  if (!o.timedShots.empty() && o.timedShots.back().seconds > *o.seconds)
    return fail("--screenshot-at asks for a frame after the run's --seconds");
  // Tests whether --level was given, not its value, so "--level 0" conflicts too.
  if (!o.replayPath.empty() && (o.level || o.hard || o.autopilot || !o.inputPath.empty() || o.validateLevels))
    return fail(
        "--replay plays the recorded session as it was; --level, --hard, --autopilot, --input and "
        "--validate-levels do not go with it");
  return result;
}

}  // namespace app
