/*
 * Stores analytics events in an outbox file, posts them in batches to a collector, and serves
 * configuration values. An event goes from logEvent() into pending_; flush() appends it to the
 * outbox, and deliver() sends the oldest batch, which is removed after a matching receipt or a
 * refusal. Configuration passes through fetched_ and reaches the getters when activate() copies it
 * to active_, with defaults_ behind it. Results return over thread_'s main queue, so
 * pumpMainThread() must be called regularly. Mutexes guard pending_ and the configuration maps;
 * the outbox and delivery state have none and belong to tasks on thread_.
 */
#include "game/services/LocalAnalyticsService.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/Http.h"
#include "game/services/RemoteConfigCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

namespace game {
namespace {

// 65536 bytes, the limit given to readDataFile() for a configuration file and for the last good
// copy.
constexpr std::uintmax_t kMaxConfigBytes = 64 * 1024;
constexpr int kInfo = 0;
constexpr int kWarning = 1;
constexpr int kError = 2;

// Keeps the three kinds apart, so a flag or a whole number has the same type when the saved copy
// is read back.
nlohmann::json toJson(const ConfigValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&value)) return *whole;
  return std::get<double>(value);
}

// A flag counts as 1 or 0. Whole numbers beyond 2^53 can lose their last digits here, which is why
// getLong() reads them directly.
double asDouble(const ConfigValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1.0 : 0.0;
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  return std::get<double>(value);
}

long long epochSeconds(std::chrono::system_clock::time_point when) {
  return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

bool isRemote(const std::string& url) {
#ifdef __EMSCRIPTEN__
  // In the browser every address is fetched, a file beside the page too.
  return !url.empty();
#else
  // Anything else is treated by doFetch() as a file path.
  return engine::isHttpUrl(url);
#endif
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(LocalAnalyticsSettings settings, engine::Trace* trace)
    : settings_(std::move(settings)),
      trace_(trace),
      outbox_(settings_.dataDir.empty() ? std::filesystem::path() : settings_.dataDir / "analytics.jsonl") {
  // At least one event per batch: with 0, deliver() would post empty batches and never get through
  // the outbox.
  settings_.batchEvents = std::max<std::size_t>(1, settings_.batchEvents);
}

LocalAnalyticsService::~LocalAnalyticsService() {
  // Results still queued for the main thread are dropped from here on, since their receivers may
  // be going away too.
  forgetContinuations();
  // What was logged reaches the outbox before the thread stops; a request
  // under way gives up (its events stay in the outbox for the next run).
  stopping_ = true;
  // With stopping_ already set, the deliver() at the end of flush() returns without starting a
  // request.
  thread_.runAndWait([this] { flush(); }, 2.0);
}

// --- Continuations -----------------------------------------------------------

void LocalAnalyticsService::finishOnMain(Continuation done, TaskStatus status) {
  // Remembers the generation at the time of queuing. If it was 4 and forgetContinuations() has
  // since made it 5, the result is dropped when its turn comes.
  const std::uint64_t generation = generation_.load();
  thread_.toMain([this, generation, done = std::move(done), status] {
    if (generation == generation_.load() && done) done(status);
  });
}

void LocalAnalyticsService::logOnMain(int level, std::string line) {
  thread_.toMain([level, line = std::move(line)] {
    if (level == kError)
      engine::Log::error(line);
    else if (level == kWarning)
      engine::Log::warning(line);
    else
      engine::Log::info(line);
  });
}

void LocalAnalyticsService::traceOnMain(std::string kind,
                                        std::vector<std::pair<std::string, std::string>> texts,
                                        std::vector<std::pair<std::string, double>> numbers) {
  // Without a trace nothing is queued. The texts are owned strings because they cross to another
  // thread.
  if (!trace_) return;
  thread_.toMain([this, kind = std::move(kind), texts = std::move(texts), numbers = std::move(numbers)] {
    engine::TraceFields fields;
    for (const auto& [name, text] : texts) fields.emplace_back(name, text);
    for (const auto& [name, number] : numbers) {
      // Whole values are written as integers, so a count shows as 3 and not as a fraction. Below
      // 9e15 a double holds whole numbers exactly; infinities and larger values stay doubles.
      if (number == std::floor(number) && std::fabs(number) < 9e15)
        fields.emplace_back(name, static_cast<long long>(number));
      else
        fields.emplace_back(name, number);
    }
    trace_->write(kind, fields);
  });
}

void LocalAnalyticsService::runOnMainThread(std::function<void()> continuation) {
  // Wrapped as a continuation to get the same generation check. The wrapper itself is not empty,
  // so the function passed in must not be either.
  finishOnMain([continuation = std::move(continuation)](TaskStatus) { continuation(); },
               TaskStatus::RanToCompletion);
}

void LocalAnalyticsService::pumpMainThread() {
  if (!settings_.lockstep) {
    thread_.pumpMain();
    return;
  }
  // Work and continuations answer each other (a continuation posts the next
  // step): go on until neither has anything due now.
  for (int round = 0; round < 16; ++round) {
    // One second longer than a request's own timeout, so a request that runs out of time can still
    // report within this wait.
    thread_.settle(settings_.requestTimeoutSeconds + 1.0);
    // Nothing ran on the main side, so no new work can have been posted by it. The cap of 16
    // rounds leaves an endless chain for the next call.
    if (thread_.pumpMain() == 0) break;
  }
}

void LocalAnalyticsService::forgetContinuations() {
  // checkDependencies() holds this lock while its continuation runs, so this call waits for a
  // running one to end. It must therefore not be called from inside that continuation.
  std::lock_guard<std::mutex> lock(continuationMutex_);
  ++generation_;
}

// --- Set-up ------------------------------------------------------------------

void LocalAnalyticsService::checkDependencies(std::function<void(DependencyStatus)> continuation) {
  // Taken at the request, so a check still waiting out its delay is dropped too if continuations
  // are forgotten meanwhile.
  const std::uint64_t generation = generation_.load();
  thread_.postAfter(settings_.delaySeconds, [this, generation, continuation = std::move(continuation)] {
    const DependencyStatus status = settings_.dependencies;
    // Set before the continuation runs, so that defaultApp() already works inside it.
    if (status == DependencyStatus::Available) setUp_ = true;
    traceOnMain("analytics", {{"check", dependencyStatusName(status)}});
    std::lock_guard<std::mutex> lock(continuationMutex_);
    // Runs on the service's thread and not on the main one, unlike the results that go through
    // finishOnMain().
    if (generation == generation_.load() && continuation) continuation(status);
  });
}

AnalyticsApp* LocalAnalyticsService::defaultApp() {
  // Null until a check has found the dependencies available. The service keeps ownership.
  return setUp_ ? &app_ : nullptr;
}

// --- Events ------------------------------------------------------------------

void LocalAnalyticsService::logLoginEvent() {
  logEvent("login");
}

void LocalAnalyticsService::logEvent(const std::string& name, std::vector<EventParameter> parameters) {
  nlohmann::ordered_json line;
  // The time of logging, so a late delivery does not shift the event.
  line["time"] = epochSeconds(std::chrono::system_clock::now());
  line["event"] = name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  std::vector<std::pair<std::string, std::string>> texts = {{"event", name}};
  std::vector<std::pair<std::string, double>> numbers;
  // Fills the JSON line and the trace lists side by side. If a name occurs twice, the later value
  // wins in the JSON, while the trace gets both.
  for (const EventParameter& parameter : parameters) {
    if (const auto* whole = std::get_if<std::int64_t>(&parameter.value)) {
      params[parameter.name] = *whole;
      numbers.emplace_back(parameter.name, static_cast<double>(*whole));
    } else if (const auto* number = std::get_if<double>(&parameter.value)) {
      params[parameter.name] = *number;
      numbers.emplace_back(parameter.name, *number);
    } else {
      params[parameter.name] = std::get<std::string>(parameter.value);
      texts.emplace_back(parameter.name, std::get<std::string>(parameter.value));
    }
  }
  if (!parameters.empty()) line["params"] = std::move(params);
  traceOnMain("analytics", std::move(texts), std::move(numbers));
  bool full = false;
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    // dump() without indentation escapes line breaks, which keeps one event on one line as the
    // outbox needs. It throws on text that is not valid UTF-8.
    pending_.push_back(line.dump());
    full = pending_.size() >= settings_.batchEvents;
  }
  scheduleFlush(full);
}

void LocalAnalyticsService::scheduleFlush(bool now) {
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    // One timer serves all events logged before it fires. A full batch goes ahead regardless, and
    // the older timer then finds little or nothing to write.
    if (flushScheduled_ && !now) return;
    flushScheduled_ = true;
  }
  thread_.postAfter(now ? 0.0 : settings_.flushSeconds, [this] { flush(); });
}

void LocalAnalyticsService::flushNow() {
  thread_.post([this] {
    flush();
    // A batch under way or waiting for its retry keeps delivering_ set, so this does not cut a
    // backoff short.
    if (!delivering_) deliver();
  });
}

void LocalAnalyticsService::flush() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    lines.swap(pending_);
    // Cleared under the same lock as the swap, so an event logged just afterwards schedules a
    // flush of its own.
    flushScheduled_ = false;
  }
  if (!outbox_.empty()) {
    // Events that could not be written before go first, in order.
    std::vector<std::string> batch(unwritten_.begin(), unwritten_.end());
    batch.insert(batch.end(), lines.begin(), lines.end());
    if (!batch.empty()) {
      if (appendToOutbox(batch)) {
        // Reported once, on the first write that works after a failure.
        if (outboxFailed_) logOnMain(kInfo, "Analytics events are written to " + outbox_.string() + " again");
        outboxFailed_ = false;
        unwritten_.clear();
        unwrittenBytes_ = 0;
        trimOutbox();
      } else {
        // Only the new lines are added; the rest of the batch is in unwritten_ already.
        for (const std::string& line : lines) {
          unwritten_.push_back(line);
          unwrittenBytes_ += line.size() + 1;
        }
        std::size_t dropped = 0;
        // Drops the oldest first, counting a line break per event. With a limit of 100 and two
        // lines of 60 the sum is 122, so the first goes and 61 remain.
        while (unwrittenBytes_ > settings_.maxOutboxBytes && !unwritten_.empty()) {
          unwrittenBytes_ -= unwritten_.front().size() + 1;
          unwritten_.pop_front();
          ++dropped;
        }
        if (!outboxFailed_)
          logOnMain(kError, "Analytics events cannot be written to " + outbox_.string() +
                                " (a full or read-only data folder?); they are kept and written when it can "
                                "take them");
        if (dropped > 0)
          logOnMain(kError, "Analytics kept too many unwritten events; the oldest " +
                                std::to_string(dropped) + " were dropped");
        outboxFailed_ = true;
      }
    }
  }
  // Runs after a failed write as well, because deliver() can send from unwritten_ when the outbox
  // has no lines.
  if (!delivering_ && !retryScheduled_) deliver();
}

bool LocalAnalyticsService::appendToOutbox(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  // Binary mode keeps the line breaks as single characters on Windows too.
  std::ofstream out(outbox_, std::ios::app | std::ios::binary);
  // The flush pushes the text out before the stream is tested, so a full disk shows up in the
  // result. A file that could not be opened gives false as well.
  return static_cast<bool>(out << text << std::flush);
}

std::vector<std::string> LocalAnalyticsService::readOutbox() {
  std::vector<std::string> lines;
  if (outbox_.empty()) return lines;
  // Reads past the limit kept by trimOutbox(), because the file is appended to before it is
  // trimmed.
  const engine::DataFile file =
      engine::readDataFile(outbox_, settings_.maxOutboxBytes * 2 + 4096, "the outbox");
  if (!file.ok()) return lines;
  std::size_t from = 0;
  while (from < file.text.size()) {
    std::size_t end = file.text.find('\n', from);
    if (end == std::string::npos) break;  // a half-written last line waits
    // Blank lines are skipped: a file with "a", a blank line and an unfinished "bc" gives just
    // "a".
    if (end > from) lines.push_back(file.text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

bool LocalAnalyticsService::dropFromOutbox(std::size_t count) {
  std::vector<std::string> lines = readOutbox();
  // count refers to lines as readOutbox() returns them, and is capped at what is there.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())));
  std::filesystem::path fresh = outbox_;
  fresh += ".new";
  {
    // The remaining lines go to a second file that replaces the outbox by a rename, so an
    // interruption while writing leaves the old outbox whole. The block closes the stream before
    // the rename.
    std::ofstream out(fresh, std::ios::trunc | std::ios::binary);
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    if (!(out << text << std::flush)) {
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(fresh, outbox_, ec);
  return !ec;
}

void LocalAnalyticsService::trimOutbox() {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(outbox_, ec);
  if (ec || bytes <= settings_.maxOutboxBytes) return;
  std::vector<std::string> lines = readOutbox();
  std::uintmax_t kept = 0;
  // Walks back from the newest line and keeps half the limit, so that the next few flushes need no
  // trimming. With a limit of 1000 and twelve lines of 100 bytes including the line break, five
  // fit into 500, first ends at 7, and the seven oldest are dropped.
  std::size_t first = lines.size();
  while (first > 0 && kept + lines[first - 1].size() + 1 <= settings_.maxOutboxBytes / 2)
    kept += lines[--first].size() + 1;
  if (dropFromOutbox(first))
    logOnMain(kWarning,
              "The analytics outbox was full; the oldest " + std::to_string(first) + " events were dropped");
}

// --- Delivery ----------------------------------------------------------------

void LocalAnalyticsService::deliver() {
  // Without a collector address the events simply stay in the outbox, within its size limit.
  if (settings_.collectorUrl.empty() || stopping_) return;
  // The outbox comes first because its events are older than those that could not be written.
  std::vector<std::string> lines = readOutbox();
  bool fromFile = true;
  if (lines.empty()) {
    lines.assign(unwritten_.begin(), unwritten_.end());
    fromFile = false;
  }
  if (lines.empty()) return;
  // With 45 events and batches of 20, the requests carry 20, 20 and 5.
  const std::size_t count = std::min(lines.size(), settings_.batchEvents);
  engine::HttpRequest request;
  request.method = "POST";
  request.url = settings_.collectorUrl;
  request.contentType = "application/x-ndjson";
  request.timeoutSeconds = settings_.requestTimeoutSeconds;
  // The request watches this flag by address, and setting it in the destructor makes a request
  // under way give up.
  request.cancel = &stopping_;
  for (std::size_t i = 0; i < count; ++i) request.body += lines[i] + '\n';
  // Stays set through the answer and a possible retry wait, so a flush in between cannot send the
  // same events twice.
  delivering_ = true;
  engine::sendHttp(thread_, std::move(request), [this, count, fromFile](engine::HttpResponse response) {
    if (!response.answered) return deliveryFailed(response.error, 0, count, fromFile);
    if (!response.success()) return deliveryFailed("", response.status, count, fromFile);
    // An unreadable answer becomes a discarded value, which fails the object test below instead of
    // throwing.
    const nlohmann::json receipt = nlohmann::json::parse(response.body, nullptr, false);
    const bool good = receipt.is_object() && receipt.contains("accepted") &&
                      receipt["accepted"].is_number_unsigned() &&
                      receipt["accepted"].get<std::size_t>() == count;
    // Status 0 marks this as a failure to retry. A page from some other server answering with
    // success must not cause events to be removed.
    if (!good) return deliveryFailed("it answered something other than a receipt", 0, count, fromFile);
    delivered(count, fromFile);
  });
}

void LocalAnalyticsService::deliverNext() {
  // Posted, not called: the next batch starts from a fresh stack, and a
  // flush in between sees delivery still under way.
  thread_.post([this] {
    // Cleared first; deliver() sets it again if there is more to send and otherwise leaves the
    // service idle.
    delivering_ = false;
    deliver();
  });
}

void LocalAnalyticsService::delivered(std::size_t count, bool fromFile) {
  if (fromFile) {
    // Removal comes after the receipt, so a crash in between can send a batch twice but does not
    // lose it.
    if (!dropFromOutbox(count)) {
      // The outbox cannot be rewritten: wait rather than send the same
      // events again and again.
      logOnMain(kError, "Analytics events were sent but " + outbox_.string() +
                            " cannot be rewritten; sending waits until it can");
      backoff_ = settings_.retryMaxSeconds;
      scheduleRetry();
      return;
    }
  } else {
    // These events were in memory only, so they are taken from the front of the queue along with
    // their byte count.
    for (std::size_t i = 0; i < count && !unwritten_.empty(); ++i) {
      unwrittenBytes_ -= unwritten_.front().size() + 1;
      unwritten_.pop_front();
    }
  }
  traceOnMain("analytics", {{"delivery", "sent"}}, {{"events", static_cast<double>(count)}});
  if (outage_)
    logOnMain(kInfo, "The analytics collector can be reached again; the kept events are being sent");
  outage_ = false;
  // Zero marks a fresh start: the next failure waits retryFirstSeconds again.
  backoff_ = 0.0;
  deliverNext();
}

void LocalAnalyticsService::scheduleRetry() {
  retryScheduled_ = true;
  // The caller sets backoff_ beforehand. delivering_ remains true until the timer fires, which
  // holds back flush() and flushNow().
  thread_.postAfter(backoff_, [this] {
    retryScheduled_ = false;
    delivering_ = false;
    deliver();
  });
}

void LocalAnalyticsService::deliveryFailed(const std::string& reason, long status, std::size_t count,
                                           bool fromFile) {
  // A request given up at shutdown is no outage: nothing is logged and its events stay where they
  // are.
  if (stopping_) {
    delivering_ = false;
    return;
  }
  // Status 0 means there was no usable status, and the reason text is used instead.
  const std::string why = status != 0 ? "it answered status " + std::to_string(status) : reason;
  // A batch the collector calls malformed will never be accepted: drop it
  // rather than block every later event behind it.
  const bool refused = status >= 400 && status < 500 && status != 408 && status != 429;
  if (refused) {
    logOnMain(kError, "The analytics collector refused a batch of " + std::to_string(count) + " events (" +
                          why + "); they are dropped");
    traceOnMain("analytics", {{"delivery", "refused"}, {"reason", why}},
                {{"events", static_cast<double>(count)}});
    if (fromFile) {
      dropFromOutbox(count);
    } else {
      for (std::size_t i = 0; i < count && !unwritten_.empty(); ++i) {
        unwrittenBytes_ -= unwritten_.front().size() + 1;
        unwritten_.pop_front();
      }
    }
    deliverNext();
    return;
  }
  // Doubles up to the maximum: with a first wait of 5 and a maximum of 60 seconds, the waits are
  // 5, 10, 20, 40, 60 and 60.
  backoff_ =
      backoff_ == 0.0 ? settings_.retryFirstSeconds : std::min(settings_.retryMaxSeconds, backoff_ * 2.0);
  // The warning appears once per outage; later failures in a row show in the trace alone.
  if (!outage_)
    logOnMain(kWarning, "The analytics collector cannot be reached (" + why +
                            "); events are kept in the data folder and sent later");
  outage_ = true;
  traceOnMain("analytics", {{"delivery", "failed"}, {"reason", why}}, {{"retryIn", backoff_}});
  scheduleRetry();
}

// --- Remote configuration ----------------------------------------------------

void LocalAnalyticsService::setDefaults(ConfigDefaults defaults, Continuation done) {
  thread_.postAfter(settings_.delaySeconds, [this, defaults = std::move(defaults), done = std::move(done)] {
    {
      std::lock_guard<std::mutex> lock(configMutex_);
      // Merges key by key: a later call replaces the keys it names and leaves the others.
      for (const auto& [key, value] : defaults) defaults_[key] = value;
    }
    finishOnMain(done, TaskStatus::RanToCompletion);
  });
}

void LocalAnalyticsService::fetch(std::chrono::seconds cacheExpiration, Continuation done) {
  {
    std::lock_guard<std::mutex> lock(configMutex_);
    // With an expiration of an hour, values fetched ten minutes ago are served again. An
    // expiration of zero asks the source anew.
    const auto age = std::chrono::system_clock::now() - fetchedAt_;
    // Values younger than the cache expiration are served as they are.
    if (info_.lastFetchStatus == LastFetchStatus::Success && age < cacheExpiration) {
      finishOnMain(std::move(done), TaskStatus::RanToCompletion);
      return;
    }
    // Stays Pending until fetchFinished() records the outcome.
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  thread_.postAfter(settings_.delaySeconds,
                    [this, done = std::move(done)]() mutable { doFetch(std::move(done)); });
}

void LocalAnalyticsService::doFetch(Continuation done) {
  // The forced failure of the settings; fetchFinished() then skips the last good copy too, so the
  // caller really sees Faulted.
  if (settings_.failFetch) return fetchFinished(std::nullopt, std::move(done));
  std::string source = settings_.configUrl;
  // Sources in order: an HTTP address, a file named by configUrl, then remote-config.json in the
  // data folder.
  if (isRemote(source)) {
    engine::HttpRequest request;
    request.url = source;
    request.timeoutSeconds = settings_.requestTimeoutSeconds;
    request.cancel = &stopping_;
    engine::sendHttp(thread_, std::move(request),
                     [this, done = std::move(done)](engine::HttpResponse response) {
                       if (response.success())
                         fetchFinished(response.body, done);
                       else
                         fetchFinished(std::nullopt, done);
                     });
    return;
  }
  std::filesystem::path file = source;
  if (source.empty()) {
    // An empty document is a successful fetch with no values, so the getters fall back to the
    // defaults after activation.
    if (settings_.dataDir.empty()) return fetchFinished(std::string("{}"), std::move(done));
    file = settings_.dataDir / "remote-config.json";
    std::error_code ec;
    // No file in the data folder: nothing is set remotely.
    if (!std::filesystem::exists(file, ec) && !ec) return fetchFinished(std::string("{}"), std::move(done));
  }
  engine::DataFile read = engine::readDataFile(file, kMaxConfigBytes, "a remote configuration");
  if (read.ok())
    fetchFinished(std::move(read.text), std::move(done));
  else
    fetchFinished(std::nullopt, std::move(done));
}

void LocalAnalyticsService::fetchFinished(const std::optional<std::string>& body, Continuation done) {
  if (!body) {
    // No answer: the last good document serves, as a phone's cache would.
    if (!settings_.failFetch && useLastGoodCopy()) {
      traceOnMain("config", {{"event", "fetched"}, {"source", "last good copy"}});
      return finishOnMain(std::move(done), TaskStatus::RanToCompletion);
    }
    {
      std::lock_guard<std::mutex> lock(configMutex_);
      info_.lastFetchStatus = LastFetchStatus::Failure;
    }
    traceOnMain("config", {{"event", "fetch failed"}});
    return finishOnMain(std::move(done), TaskStatus::Faulted);
  }
  // A document with a fault is refused whole; fetched_ and the last good copy keep their earlier
  // values.
  RemoteConfigRead read = readRemoteConfig(*body);
  if (!read.fault.empty()) {
    logOnMain(kError, read.fault);
    {
      std::lock_guard<std::mutex> lock(configMutex_);
      info_.lastFetchStatus = LastFetchStatus::Failure;
    }
    traceOnMain("config", {{"event", "refused"}});
    return finishOnMain(std::move(done), TaskStatus::Faulted);
  }
  {
    std::lock_guard<std::mutex> lock(configMutex_);
    // Replaced rather than merged, so a key taken out of the remote document disappears here as
    // well.
    fetched_.clear();
    for (const auto& [key, value] : read.values) fetched_[key] = value;
    fetchedAt_ = std::chrono::system_clock::now();
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = fetchedAt_;
  }
  // Called after the lock is released, so the getters do not wait for the disk.
  keepLastGoodCopy(read.values);
  traceOnMain("config", {{"event", "fetched"}, {"source", "remote"}},
              {{"keys", static_cast<double>(read.values.size())}});
  finishOnMain(std::move(done), TaskStatus::RanToCompletion);
}

void LocalAnalyticsService::keepLastGoodCopy(const ConfigDefaults& values) {
  if (settings_.dataDir.empty()) return;
  nlohmann::ordered_json copy;
  copy["fetchTime"] = epochSeconds(std::chrono::system_clock::now());
  copy["values"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) copy["values"][key] = toJson(value);
  const std::filesystem::path file = settings_.dataDir / "remote-config.last.json";
  std::filesystem::path fresh = file;
  // Written beside the old copy and renamed over it, so a failed write leaves the previous copy
  // usable.
  fresh += ".new";
  {
    std::ofstream out(fresh, std::ios::trunc | std::ios::binary);
    if (!(out << copy.dump() << '\n' << std::flush)) {
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      return;  // the copy is a convenience; the values are active anyway
    }
  }
  std::error_code ec;
  std::filesystem::rename(fresh, file, ec);
}

bool LocalAnalyticsService::useLastGoodCopy() {
  if (settings_.dataDir.empty()) return false;
  const engine::DataFile file = engine::readDataFile(settings_.dataDir / "remote-config.last.json",
                                                     kMaxConfigBytes, "a remote configuration");
  if (!file.ok()) return false;
  const nlohmann::json copy = nlohmann::json::parse(file.text, nullptr, false);
  // The keys must be known to exist before they are read, since indexing a constant JSON object
  // with a missing key is undefined.
  if (!copy.is_object() || !copy.contains("values") || !copy.contains("fetchTime") ||
      !copy["fetchTime"].is_number_integer())
    return false;
  // The saved values pass through the same checks as a fresh document, in case the file was
  // changed or damaged.
  RemoteConfigRead read = readRemoteConfig(copy["values"].dump());
  if (!read.fault.empty()) return false;
  std::lock_guard<std::mutex> lock(configMutex_);
  fetched_.clear();
  for (const auto& [key, value] : read.values) fetched_[key] = value;
  // Takes the time of the original fetch and not the present, so the cache age stays true: a copy
  // two hours old does not satisfy a one-hour expiration, and the next fetch() tries the source
  // again.
  fetchedAt_ =
      std::chrono::system_clock::time_point(std::chrono::seconds(copy["fetchTime"].get<long long>()));
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.fetchTime = fetchedAt_;
  return true;
}

void LocalAnalyticsService::activate(Continuation done) {
  thread_.postAfter(settings_.delaySeconds, [this, done = std::move(done)] {
    {
      std::lock_guard<std::mutex> lock(configMutex_);
      // Until this copy the getters do not see fetched values. active_ is replaced whole, so keys
      // missing from fetched_ fall back to the defaults.
      active_ = fetched_;
    }
    traceOnMain("config", {{"event", "activated"}});
    finishOnMain(done, TaskStatus::RanToCompletion);
  });
}

ConfigInfo LocalAnalyticsService::info() const {
  // Returns a copy taken under the lock, so the status and the time belong together.
  std::lock_guard<std::mutex> lock(configMutex_);
  return info_;
}

double LocalAnalyticsService::getDouble(const std::string& key) const {
  std::lock_guard<std::mutex> lock(configMutex_);
  // An activated value hides the default of the same key; a key in neither map gives 0.
  if (auto it = active_.find(key); it != active_.end()) return asDouble(it->second);
  if (auto it = defaults_.find(key); it != defaults_.end()) return asDouble(it->second);
  return 0.0;
}

std::int64_t LocalAnalyticsService::getLong(const std::string& key) const {
  // Must come before the lock below: getDouble() takes the same mutex, which cannot be locked
  // twice by one thread.
  const double value = getDouble(key);
  std::lock_guard<std::mutex> lock(configMutex_);
  const auto* map = active_.count(key) ? &active_ : defaults_.count(key) ? &defaults_ : nullptr;
  if (!map) return 0;
  // Returned without passing through a double: 9007199254740993 would otherwise come back as
  // 9007199254740992.
  if (const auto* whole = std::get_if<std::int64_t>(&map->at(key))) return *whole;
  // The limit lies just under 2^63; converting a larger or non-finite double to a 64-bit integer
  // is undefined, so 0 is given.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. A flag gives 1 or 0.
  return static_cast<std::int64_t>(value);
}

bool LocalAnalyticsService::getBool(const std::string& key) const {
  // Any number but zero is true, so 0.5 is as well; an unknown key is false.
  return getDouble(key) != 0.0;
}

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached by a value outside the enumerators. The switch has no default, so compilers can warn
  // when a new status lacks a name.
  return "UnavailableOther";
}

const char* taskStatusName(TaskStatus status) {
  switch (status) {
    case TaskStatus::Created:
      return "Created";
    case TaskStatus::WaitingToRun:
      return "WaitingToRun";
    case TaskStatus::Running:
      return "Running";
    case TaskStatus::RanToCompletion:
      return "RanToCompletion";
    case TaskStatus::Canceled:
      return "Canceled";
    case TaskStatus::Faulted:
      return "Faulted";
  }
  return "Created";
}

}  // namespace game
