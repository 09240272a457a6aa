// Our own analytics and remote-configuration layer behind AnalyticsService,
// working like a phone's SDK: every operation is asynchronous and runs on
// the layer's own thread on the desktop (in the browser's main loop there),
// so its delays and failures (switched on through LocalAnalyticsSettings,
// from services.json or the command line) show every path of the game.
//
// Remote configuration: fetched from `configUrl` (an http(s) address, or a
// file; by default remote-config.json in the data folder, which may be
// absent: no remote overrides). The last good document is kept as
// remote-config.last.json and serves when the source cannot be reached.
//
// Events: appended in batches to analytics.jsonl in the data folder, the
// outbox; with a `collectorUrl` they are posted in batches of JSON lines,
// and the collector's receipt {"accepted": N} takes them out of the outbox.
// No answer, a server error or a garbled receipt keeps them and retries
// with a doubling wait. The outbox holds at most `maxOutboxBytes` (the
// oldest events go first, with one line).
//
// No address, key or identifier goes to the log or the trace.
#pragma once

#include "engine/net/TaskThread.h"
#include "game/services/AnalyticsService.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Trace;
}

namespace game {

struct LocalAnalyticsSettings {
  std::filesystem::path dataDir;  // empty: nothing on disk, no outbox
  std::string configUrl;          // empty: dataDir / "remote-config.json"
  std::string collectorUrl;       // empty: events stay in the outbox file
  double delaySeconds = 0.0;      // each operation takes this long
  DependencyStatus dependencies = DependencyStatus::Available;
  bool failFetch = false;  // the fetch ends as if the network were down
  double requestTimeoutSeconds = 5.0;
  double retryFirstSeconds = 2.0;
  double retryMaxSeconds = 300.0;
  std::size_t batchEvents = 50;
  double flushSeconds = 2.0;  // an event waits at most this long for its batch
  std::uintmax_t maxOutboxBytes = 1 << 20;
  // Headless runs: each frame's pump waits (up to a few seconds) for the
  // work that is due, so the worker's answers reach the same frame in every
  // run and two runs write the same trace. Windowed runs never wait.
  bool lockstep = true;
};

class LocalAnalyticsService : public AnalyticsService {
 public:
  LocalAnalyticsService(LocalAnalyticsSettings settings, engine::Trace* trace);
  // Writes the events still waiting, then stops the thread.
  ~LocalAnalyticsService() override;

  void checkDependencies(std::function<void(DependencyStatus)> continuation) override;
  AnalyticsApp* defaultApp() override;
  void logLoginEvent() override;
  void logEvent(const std::string& name, std::vector<EventParameter> parameters = {}) override;
  void setDefaults(ConfigDefaults defaults, Continuation done) override;
  void fetch(std::chrono::seconds cacheExpiration, Continuation done) override;
  void activate(Continuation done) override;
  ConfigInfo info() const override;
  double getDouble(const std::string& key) const override;
  std::int64_t getLong(const std::string& key) const override;
  bool getBool(const std::string& key) const override;
  void runOnMainThread(std::function<void()> continuation) override;
  void pumpMainThread() override;
  void forgetContinuations() override;

  // Tests: waits until the thread has nothing due within `seconds`.
  bool waitIdle(double seconds) { return thread_.waitIdle(seconds); }
  // Tests: writes the waiting events now and tries the collector at once.
  void flushNow();
  const LocalAnalyticsSettings& settings() const { return settings_; }

 private:
  void finishOnMain(Continuation done, TaskStatus status);
  void logOnMain(int level, std::string line);
  void traceOnMain(std::string kind, std::vector<std::pair<std::string, std::string>> texts,
                   std::vector<std::pair<std::string, double>> numbers = {});
  void scheduleFlush(bool now);
  // Worker side.
  void doFetch(Continuation done);
  void fetchFinished(const std::optional<std::string>& body, Continuation done);
  bool useLastGoodCopy();
  void keepLastGoodCopy(const ConfigDefaults& values);
  void flush();
  bool appendToOutbox(const std::vector<std::string>& lines);
  void trimOutbox();
  std::vector<std::string> readOutbox();
  bool dropFromOutbox(std::size_t count);
  void deliver();
  void deliverNext();
  void scheduleRetry();
  void delivered(std::size_t count, bool fromFile);
  void deliveryFailed(const std::string& reason, long status, std::size_t count, bool fromFile);

  LocalAnalyticsSettings settings_;
  engine::Trace* trace_;
  std::filesystem::path outbox_;
  AnalyticsApp app_{"neonroad"};
  std::atomic<bool> setUp_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> generation_{0};
  std::mutex continuationMutex_;  // held while a worker-thread continuation runs

  // Remote configuration, read from the main thread, written on the worker.
  mutable std::mutex configMutex_;
  std::map<std::string, ConfigValue> defaults_;
  std::map<std::string, ConfigValue> fetched_;
  std::map<std::string, ConfigValue> active_;
  ConfigInfo info_;
  std::chrono::system_clock::time_point fetchedAt_;

  // Events logged and not yet written.
  std::mutex eventsMutex_;
  std::vector<std::string> pending_;
  bool flushScheduled_ = false;

  // Worker only.
  std::deque<std::string> unwritten_;  // could not reach the outbox file
  std::uintmax_t unwrittenBytes_ = 0;
  bool outboxFailed_ = false;
  bool delivering_ = false;  // a batch is on its way, or the next one is posted
  bool retryScheduled_ = false;
  bool outage_ = false;
  double backoff_ = 0.0;

  engine::TaskThread thread_;  // last: stops before the state it uses goes
};

}  // namespace game
