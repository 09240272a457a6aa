#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace app {
namespace {

std::optional<long> parseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// What an option that takes a value says when it has none.
struct ValueOption {
  const char* name;
  const char* missing;
};

const ValueOption kValueOptions[] = {
    {"--level", "--level needs a level number"},
    {"--seconds", "--seconds needs a number of seconds"},
    {"--data-dir", "--data-dir needs a folder"},
    {"--trace", "--trace needs a file"},
    {"--assets", "--assets needs a folder"},
    {"--screenshot", "--screenshot needs a file"},
    {"--input", "--input needs a file of scripted input"},
    {"--size", "--size needs WIDTHxHEIGHT"},
};

const char* const kFlags[] = {"--headless",        "--hard", "--print-store", "--autopilot",
                              "--validate-levels", "--help"};

const ValueOption* findValueOption(const std::string& name) {
  for (const auto& option : kValueOptions)
    if (name == option.name) return &option;
  return nullptr;
}

bool isFlag(const std::string& name) {
  for (const char* flag : kFlags)
    if (name == flag) return true;
  return false;
}

}  // namespace

std::string usage() {
  return "usage: neonroad [--headless] [--level N] [--hard] [--seconds S] [--data-dir DIR]\n"
         "                [--trace FILE] [--assets DIR] [--autopilot] [--print-store]\n"
         "                [--size WxH] [--screenshot FILE] [--input FILE]\n"
         "       neonroad --validate-levels [--hard] [--assets DIR]";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  // A second --level (say) is a typo or a script gone wrong; taking the
  // last one silently would play something nobody asked for.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i] == "-h" ? "--help" : args[i];
    if (name.rfind("--", 0) != 0) return fail("unexpected argument '" + name + "' (try --help)");
    // --level=3 reads as --level 3.
    std::optional<std::string> attached;
    if (const auto equals = name.find('='); equals != std::string::npos) {
      attached = name.substr(equals + 1);
      name.resize(equals);
    }
    const ValueOption* valueOption = findValueOption(name);
    if (!valueOption && !isFlag(name)) return fail("unknown option '" + name + "' (try --help)");
    if (!seen.insert(name).second) return fail(name + " is given twice");
    if (!valueOption) {
      if (attached) return fail(name + " takes no value, got '" + *attached + "'");
      if (name == "--headless") o.headless = true;
      if (name == "--hard") o.hard = true;
      if (name == "--print-store") o.printStore = true;
      if (name == "--autopilot") o.autopilot = true;
      if (name == "--validate-levels") o.validateLevels = true;
      if (name == "--help") o.help = true;
      continue;
    }
    std::string text;
    if (attached) {
      text = *attached;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      text = args[++i];
    }
    if (text.empty()) return fail(valueOption->missing);

    if (name == "--level") {
      // Whether the level exists is known once the level list is read.
      const auto n = parseInt(text);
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
    } else if (name == "--screenshot") {
      o.screenshotPath = text;
    } else if (name == "--input") {
      o.inputPath = text;
    } else if (name == "--assets") {
      o.assetsDir = text;
    } else if (name == "--size") {
      const auto x = text.find('x');
      const auto w = x == std::string::npos ? std::nullopt : parseInt(text.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : parseInt(text.substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
        return fail("--size must be WIDTHxHEIGHT between 64 and 8192, got '" + text + "'");
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    }
  }
  if (!o.screenshotPath.empty() && (o.headless || !o.seconds))
    return fail("--screenshot needs a window and --seconds (it writes the last frame)");
  return result;
}

}  // namespace app
