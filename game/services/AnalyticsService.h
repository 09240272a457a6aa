// What the game asks of an analytics and remote-configuration service. The
// game talks to this interface only (Analytics.cpp); the local layer beside
// it (LocalAnalyticsService) serves it from the data folder and our own
// collector, and a phone's SDK can sit behind it later.
//
// Threads: checkDependencies' continuation runs on the service's worker
// thread; every other continuation runs on the main thread, from
// pumpMainThread(), which the owner calls once per frame. logEvent and
// logLoginEvent may be called from either thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);

// Where an asynchronous operation stands. The last three are final.
enum class TaskStatus { Created, WaitingToRun, Running, RanToCompletion, Canceled, Faulted };
const char* taskStatusName(TaskStatus status);
inline bool taskCompleted(TaskStatus status) {
  return status == TaskStatus::RanToCompletion || status == TaskStatus::Canceled ||
         status == TaskStatus::Faulted;
}

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  std::chrono::system_clock::time_point fetchTime;  // of the values last fetched
};

// A default handed to the remote configuration: a flag, a whole number or a
// number.
using ConfigValue = std::variant<bool, std::int64_t, double>;
using ConfigDefaults = std::vector<std::pair<std::string, ConfigValue>>;

// One parameter of an event, sent in the order given.
struct EventParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

// The service's default application object; while there is none the
// service has not been set up.
struct AnalyticsApp {
  std::string name;
};

class AnalyticsService {
 public:
  using Continuation = std::function<void(TaskStatus)>;
  virtual ~AnalyticsService() = default;

  // Checks, asynchronously, that the service can run; the continuation gets
  // the status on the service's worker thread.
  virtual void checkDependencies(std::function<void(DependencyStatus)> continuation) = 0;
  virtual AnalyticsApp* defaultApp() = 0;

  virtual void logLoginEvent() = 0;
  virtual void logEvent(const std::string& name, std::vector<EventParameter> parameters = {}) = 0;

  // Remote configuration. Each continuation runs on the main thread.
  virtual void setDefaults(ConfigDefaults defaults, Continuation done) = 0;
  virtual void fetch(std::chrono::seconds cacheExpiration, Continuation done) = 0;
  virtual void activate(Continuation done) = 0;
  virtual ConfigInfo info() const = 0;
  // The active value of `key` (a default until fetched values are active);
  // 0 / false for a key that has neither.
  virtual double getDouble(const std::string& key) const = 0;
  virtual std::int64_t getLong(const std::string& key) const = 0;
  virtual bool getBool(const std::string& key) const = 0;

  // Runs `continuation` on the main thread, from the next pumpMainThread().
  virtual void runOnMainThread(std::function<void()> continuation) = 0;
  // Main thread, once per frame: runs the continuations that are due.
  virtual void pumpMainThread() = 0;
  // Main thread: the caller is going away. Waits for a worker-thread
  // continuation that is running, and drops those not yet run.
  virtual void forgetContinuations() = 0;
};

}  // namespace game
