// The game's log: debug, information, warning and error lines. Sinks
// (console, trace file, a test's capture) subscribe; with no sink a line
// goes nowhere. A warning is a failure the game plays on through (no sound
// device); debug lines are for the trace, not the player's console (the
// libraries' own chatter goes there).
// Main thread only, like the rest of the game core.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void debug(std::string_view message);
  static void info(std::string_view message);
  static void warning(std::string_view message);
  static void error(std::string_view message);
  static void write(LogLevel level, std::string_view message);

  // Returns an id for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int id);
};

// Collects every line written while it lives; tests read `lines`.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::pair<LogLevel, std::string>> lines;

  std::vector<std::string> errors() const;
  std::vector<std::string> warnings() const;
  std::vector<std::string> infos() const;
  bool contains(std::string_view fragment) const;

 private:
  std::vector<std::string> linesAt(LogLevel level) const;
  int sinkId_;
};

}  // namespace engine
