/*
 * Formats level data as JSON by hand, with a fixed key order and layout, so equal data gives equal
 * text. Numbers go through formatNumber, which rounds to hundredths with the same onGrid that
 * snapToGrid uses. The generator snaps its positions before building and storing them, so the file
 * gives the coordinates the road was measured with.
 */
#include "tools/levelgen/LevelText.h"

#include <cmath>
#include <cstdio>

namespace levelgen {
namespace {

double onGrid(double value) {
  return std::round(value * 100.0) / 100.0;
}

std::string vec(const glm::vec3& p) {
  std::string out = "[";
  out += formatNumber(p.x);
  out += ", ";
  out += formatNumber(p.y);
  out += ", ";
  out += formatNumber(p.z);
  return out + "]";
}

// One point a line keeps diffs of a regenerated level readable.
std::string pointList(const std::vector<glm::vec3>& points, const std::string& indent) {
  // An empty list stays on the key's own line. Otherwise `indent` is that of the line holding the
  // key: points go two spaces deeper and the closing bracket lines up with the key.
  if (points.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < points.size(); ++i)
    out += indent + "  " + vec(points[i]) + (i + 1 < points.size() ? ",\n" : "\n");
  return out + indent + "]";
}

// Level names are ours and plain; quotes and backslashes are escaped all the same.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// The result is the float nearest to a hundredth, about 12.3400002 for 12.34; formatNumber rounds
// again, so it still prints as 12.34.
float snapToGrid(double value) {
  return static_cast<float>(onGrid(value));
}

std::string formatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", onGrid(value));
  // The two decimals guarantee a point that stops the stripping before it reaches the whole part:
  // "100.00" becomes "100." and then "100", while "2.50" becomes "2.5".
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A value such as -0.004 rounds to negative zero, prints as "-0.00" and is down to "-0" by now.
  if (out == "-0") out = "0";
  return out;
}

std::string levelJson(const game::LevelData& level) {
  std::string out = "{\n";
  out += "  \"name\": " + quoted(level.name) + ",\n";
  out += "  \"road\": {\n";
  out += "    \"width\": " + formatNumber(level.roadWidth) + ",\n";
  out += "    \"points\": " + pointList(level.roadPoints, "    ") + "\n";
  out += "  },\n";
  out += "  \"minSpeed\": " + formatNumber(level.minSpeed) +
         ", \"maxSpeed\": " + formatNumber(level.maxSpeed) +
         ", \"maxSpeedHard\": " + formatNumber(level.maxSpeedHard) + ",\n";
  out += "  \"spawn\": { \"position\": " + vec(level.spawnPosition) +
         ", \"yaw\": " + formatNumber(level.spawnYaw) + " },\n";
  out += "  \"dataCubes\": " + pointList(level.dataCubes, "  ") + ",\n";
  // The last key, so no comma follows it; a key added after it needs one here.
  out += "  \"portal\": " + vec(level.portal) + "\n";
  out += "}\n";
  return out;
}

std::string levelListJson(const std::vector<std::string>& levelFiles,
                          const std::vector<game::LevelLook>& looks) {
  std::string out = "{\n  \"levels\": [\n";
  for (std::size_t i = 0; i < levelFiles.size(); ++i)
    out += "    " + quoted(levelFiles[i]) + (i + 1 < levelFiles.size() ? ",\n" : "\n");
  out += "  ],\n  \"looks\": [\n";
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const game::LevelLook& look = looks[i];
    out += "    { \"ground\": " + quoted(look.groundMaterial) + ", \"sky\": " + quoted(look.skyMaterial) +
           ", \"ambient\": [" + formatNumber(look.ambient.x) + ", " + formatNumber(look.ambient.y) + ", " +
           formatNumber(look.ambient.z) + ", " + formatNumber(look.ambient.w) + "] }" +
           (i + 1 < looks.size() ? ",\n" : "\n");
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace levelgen
