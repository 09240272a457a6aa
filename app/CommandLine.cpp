#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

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
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--hard") {
      o.hard = true;
    } else if (arg == "--print-store") {
      o.printStore = true;
    } else if (arg == "--autopilot") {
      o.autopilot = true;
    } else if (arg == "--validate-levels") {
      o.validateLevels = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--level") {
      if (!value(text)) return fail("--level needs a level number");
      const auto n = parseInt(text);
      if (!n || *n < 1 || *n > 10000)
        return fail("--level must be a whole number from 1, got '" + text + "'");
      o.level = static_cast<int>(*n);
    } else if (arg == "--seconds") {
      if (!value(text)) return fail("--seconds needs a number of seconds");
      const auto s = parseNumber(text);
      if (!s || *s <= 0 || *s > 1.0e6) return fail("--seconds must be a positive number, got '" + text + "'");
      o.seconds = *s;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (arg == "--trace") {
      if (!value(o.tracePath) || o.tracePath.empty()) return fail("--trace needs a file");
    } else if (arg == "--screenshot") {
      if (!value(o.screenshotPath) || o.screenshotPath.empty()) return fail("--screenshot needs a file");
    } else if (arg == "--input") {
      if (!value(o.inputPath) || o.inputPath.empty()) return fail("--input needs a file of scripted input");
    } else if (arg == "--size") {
      if (!value(text)) return fail("--size needs WIDTHxHEIGHT");
      const auto x = text.find('x');
      const auto w = x == std::string::npos ? std::nullopt : parseInt(text.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : parseInt(text.substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
        return fail("--size must be WIDTHxHEIGHT between 64 and 8192, got '" + text + "'");
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    } else if (arg == "--assets") {
      if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
    } else {
      return fail("unknown option '" + arg + "' (try --help)");
    }
  }
  if (!o.screenshotPath.empty() && (o.headless || !o.seconds))
    return fail("--screenshot needs a window and --seconds (it writes the last frame)");
  return result;
}

}  // namespace app
