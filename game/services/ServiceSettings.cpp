/*
 * Builds the local services' settings in two steps: the build's addresses over the layers'
 * defaults, then the changes a JSON text makes. The text is applied to a copy, which replaces the
 * caller's settings only after every check has passed. Each section gets its own small reader that
 * remembers the first fault, so fields can be read in a row and the fault checked once at the end.
 */
#include "game/services/ServiceSettings.h"

#include "engine/core/JsonParseFault.h"
#include "engine/net/Http.h"
#include "game/services/BuildSettings.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

using Json = nlohmann::json;

// Reads optional fields of one JSON object. Once a fault is set, later calls do nothing, so the
// message names the first bad field read. A missing key leaves the output at its present value.
// The section is held by reference, so the parsed document must outlive the reader.
struct Reader {
  const Json& section;
  std::string where;
  std::string fault;

  bool seconds(const char* key, double& out, double max) {
    auto it = section.find(key);
    if (it == section.end() || !fault.empty()) return true;
    // The type test comes first because converting a non-number would throw. Both bounds are
    // allowed values.
    if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > max) {
      fault = where + key + " must be a number of seconds from 0 to " + std::to_string(static_cast<int>(max));
      return false;
    }
    out = it->get<double>();
    return true;
  }
  // Accepts an empty text, an http(s) address, or a text without "://", which is taken as a file.
  // A text that contains "://" but is not an http(s) address is a fault.
  bool address(const char* key, std::string& out) {
    auto it = section.find(key);
    if (it == section.end() || !fault.empty()) return true;
    // Checked, never echoed: an address may carry a key.
    if (!it->is_string() || (!it->get<std::string>().empty() && !engine::isHttpUrl(it->get<std::string>()) &&
                             it->get<std::string>().find("://") != std::string::npos)) {
      fault = where + key + " must be an http(s) address or a file";
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
  bool text(const char* key, std::string& out) {
    auto it = section.find(key);
    if (it == section.end() || !fault.empty()) return true;
    if (!it->is_string()) {
      fault = where + key + " must be a text";
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
};

// Matches against dependencyStatusName's own output, so names must agree exactly, capitals
// included. An unknown name leaves the status untouched.
bool dependencyFromName(const std::string& name, DependencyStatus& status) {
  for (DependencyStatus candidate :
       {DependencyStatus::Available, DependencyStatus::UnavailableDisabled,
        DependencyStatus::UnavailableInvalid, DependencyStatus::UnavailableMissing,
        DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdating,
        DependencyStatus::UnavailableOther})
    if (name == dependencyStatusName(candidate)) {
      status = candidate;
      return true;
    }
  return false;
}

}  // namespace

ServiceSettings defaultServiceSettings() {
  ServiceSettings settings;
  settings.analytics.configUrl = remoteConfigUrl();
  settings.analytics.collectorUrl = collectorUrl();
#ifdef __EMSCRIPTEN__
  // Beside the page: a relative address must say so ("./"), or the
  // fetch refuses it as not an address at all.
  if (settings.analytics.configUrl.empty()) settings.analytics.configUrl = "./remote-config.json";
#endif
  return settings;
}

std::string readServiceSettings(const std::string& text, ServiceSettings& settings) {
  if (std::string deep = engine::jsonNestingFault(text); !deep.empty()) return deep;
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) return "not valid JSON (" + engine::jsonParseFault(text) + ")";
  if (!document.is_object()) return "not a JSON object";
  // All changes go to this copy; any return before the end leaves the caller's settings as they
  // were.
  ServiceSettings read = settings;
  if (auto it = document.find("analytics"); it != document.end()) {
    if (!it->is_object()) return "analytics must be an object";
    Reader r{*it, "analytics.", ""};
    LocalAnalyticsSettings& a = read.analytics;
    // The reader works in doubles, so the count passes through one. Starting from the current
    // value means a missing key converts back to the same count.
    double batch = static_cast<double>(a.batchEvents);
    // Whole numbers are enforced here because the reader would accept 2.5. A batch that passes is
    // also within the reader's range below, so that call only copies it.
    if (auto b = it->find("batch");
        b != it->end() && (!b->is_number_integer() || b->get<double>() < 1 || b->get<double>() > 10000))
      return "analytics.batch must be a whole number of events from 1 to 10000";
    // Names are read into locals first, since they still have to be turned into settings. Left
    // empty, they mean the key was absent or empty.
    std::string dependencies, fetch;
    r.seconds("delay", a.delaySeconds, 60);
    r.seconds("timeout", a.requestTimeoutSeconds, 120);
    r.seconds("retryFirst", a.retryFirstSeconds, 3600);
    r.seconds("retryMax", a.retryMaxSeconds, 86400);
    r.seconds("flush", a.flushSeconds, 3600);
    r.seconds("batch", batch, 10000);
    r.address("configUrl", a.configUrl);
    r.address("collectorUrl", a.collectorUrl);
    r.text("dependencies", dependencies);
    r.text("fetch", fetch);
    if (!r.fault.empty()) return r.fault;
    // An empty name skips the lookup and keeps the current status; a known one is written straight
    // into the copy.
    if (!dependencies.empty() && !dependencyFromName(dependencies, a.dependencies))
      return "analytics.dependencies must be Available, UnavailableMissing, UnavailableDisabled, ...";
    if (!fetch.empty() && fetch != "fail" && fetch != "ok")
      return "analytics.fetch must be \"fail\" or \"ok\"";
    // Assigned even when the key is absent: only "fail" makes it true, and everything else
    // accepted makes it false.
    a.failFetch = fetch == "fail";
    a.batchEvents = static_cast<std::size_t>(batch);
  }
  if (auto it = document.find("review"); it != document.end()) {
    if (!it->is_object()) return "review must be an object";
    Reader r{*it, "review.", ""};
    std::string requestError, launchError;
    r.seconds("delay", read.review.delaySeconds, 60);
    r.text("requestError", requestError);
    r.text("launchError", launchError);
    if (!r.fault.empty()) return r.fault;
    // As with the dependencies above, an empty name keeps the current error code and an unknown
    // one refuses the text.
    if (!requestError.empty() && !reviewErrorFromName(requestError, read.review.requestError))
      return "review.requestError must be NoError, ServiceUnavailable, NetworkError, NotSupported or "
             "InternalError";
    if (!launchError.empty() && !reviewErrorFromName(launchError, read.review.launchError))
      return "review.launchError must be NoError, ServiceUnavailable, NetworkError, NotSupported or "
             "InternalError";
  }
  settings = read;
  return "";
}

}  // namespace game
