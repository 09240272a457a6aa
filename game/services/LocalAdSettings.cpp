/*
 * Reads the local ad layer's settings from a JSON file, all or nothing. The helpers check one
 * value each and return a fault text, empty when the value is good. readLocalAdSettings() collects
 * the values in a copy and hands it over once the whole file has passed.
 */
#include "game/services/LocalAdSettings.h"

#include "engine/core/DataFile.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

std::string numberIn(const nlohmann::json& value, const char* key, double low, double high, double& out) {
  if (!value.is_number()) return std::string("\"") + key + "\" must be a number";
  const double number = value.get<double>();
  // Both limits are allowed. A fillRate of 1.5 yields "fillRate" must be from 0.0 to 1.0.
  if (!(number >= low && number <= high))
    return std::string("\"") + key + "\" must be from " + nlohmann::json(low).dump() + " to " +
           nlohmann::json(high).dump();
  out = number;
  return "";
}

std::string flag(const nlohmann::json& value, const char* key, bool& out) {
  if (!value.is_boolean()) return std::string("\"") + key + "\" must be true or false";
  out = value.get<bool>();
  return "";
}

}  // namespace

std::string readLocalAdSettings(const std::filesystem::path& file, LocalAdSettings& settings) {
  std::error_code ec;
  // If the check itself fails, exists() returns false, and the file counts as missing.
  if (!std::filesystem::exists(file, ec)) return "";
  const engine::DataFile data = engine::readDataFile(file);
  if (!data.ok()) return file.string() + ": " + data.fault + "; the ad settings stay at their defaults";
  // Parsing without exceptions: malformed text comes back as a discarded value.
  const nlohmann::json json = nlohmann::json::parse(data.text, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    return file.string() + ": not a JSON object; the ad settings stay at their defaults";
  // The first fault returns and discards this copy, so settings never holds half a file.
  LocalAdSettings read = settings;
  for (const auto& [key, value] : json.items()) {
    std::string fault;
    double number = 0.0;
    if (key == "loadDelay") {
      fault = numberIn(value, "loadDelay", 0.0, 60.0, read.loadDelay);
    } else if (key == "fillRate") {
      fault = numberIn(value, "fillRate", 0.0, 1.0, read.fillRate);
    } else if (key == "openFailRate") {
      fault = numberIn(value, "openFailRate", 0.0, 1.0, read.openFailRate);
    } else if (key == "consentError") {
      fault = flag(value, "consentError", read.consentError);
    } else if (key == "formError") {
      fault = flag(value, "formError", read.formError);
    } else if (key == "banner") {
      fault = flag(value, "banner", read.banner);
    } else if (key == "countdown") {
      // Read through a double because numberIn() writes one; the field is a float.
      fault = numberIn(value, "countdown", 0.0, 60.0, number);
      read.countdown = static_cast<float>(number);
    } else if (key == "seed") {
      // Whole numbers only, so 7.0 is refused. The upper limit is the largest 32-bit unsigned
      // value, which keeps the cast below in range.
      fault = value.is_number_integer() ? numberIn(value, "seed", 0.0, 4294967295.0, number)
                                        : std::string("\"seed\" must be a whole number");
      read.seed = static_cast<std::uint32_t>(number);
    } else {
      fault = "unknown key \"" + key + "\"";
    }
    if (!fault.empty()) return file.string() + ": " + fault + "; the ad settings stay at their defaults";
  }
  settings = read;
  return "";
}

}  // namespace game
