/*
 * Hands each log line, synchronously and in the order of subscription, to the sinks held in one
 * process-wide list. The level helpers all funnel into write, which is the only place sinks are
 * called. LogCapture is itself a sink: it subscribes for its lifetime and filters what it stored
 * when asked.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

std::vector<SinkEntry>& sinks() {
  // Built on first use, so a sink can be added even while other globals are still being
  // initialised.
  static std::vector<SinkEntry> list;
  return list;
}

// Ids are not reused, so removing an id twice cannot drop a later sink.
int nextSinkId = 1;

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::debug(std::string_view message) {
  write(LogLevel::Debug, message);
}
void Log::info(std::string_view message) {
  write(LogLevel::Info, message);
}
void Log::warning(std::string_view message) {
  write(LogLevel::Warning, message);
}
void Log::error(std::string_view message) {
  write(LogLevel::Error, message);
}

void Log::write(LogLevel level, std::string_view message) {
  const std::string line(message);
  // Copy: a sink may add or remove sinks while it runs.
  const auto current = sinks();
  // A sink added during this loop misses the current line, and one removed during it still
  // receives it.
  for (const auto& entry : current) entry.sink(level, line);
}

int Log::addSink(Sink sink) {
  const int id = nextSinkId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::removeSink(int id) {
  auto& list = sinks();
  list.erase(std::remove_if(list.begin(), list.end(), [id](const SinkEntry& e) { return e.id == id; }),
             list.end());
}

// The sink keeps `this`, so the capture must not move; `lines` is declared before sinkId_ and
// therefore exists before a line can arrive.
LogCapture::LogCapture()
    : sinkId_(Log::addSink(
          [this](LogLevel level, const std::string& line) { lines.emplace_back(level, line); })) {}

LogCapture::~LogCapture() {
  Log::removeSink(sinkId_);
}

std::vector<std::string> LogCapture::errors() const {
  return linesAt(LogLevel::Error);
}

std::vector<std::string> LogCapture::warnings() const {
  return linesAt(LogLevel::Warning);
}

std::vector<std::string> LogCapture::infos() const {
  return linesAt(LogLevel::Info);
}

std::vector<std::string> LogCapture::linesAt(LogLevel wanted) const {
  std::vector<std::string> out;
  for (const auto& [level, line] : lines)
    if (level == wanted) out.push_back(line);
  return out;
}

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& entry : lines)
    if (entry.second.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
