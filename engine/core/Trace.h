// The run's trace: one JSON object per line, each with the game time "t"
// and a "kind", for what a player or an analyst could see from outside
// (log lines, store writes, progression events, ...). Tests read it; a bug
// report attaches it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct Time;

// One field's value: null, a flag, a whole number, a number or a text.
class TraceValue {
 public:
  TraceValue() = default;
  TraceValue(std::nullptr_t) {}
  TraceValue(bool value) : value_(value) {}
  TraceValue(int value) : value_(static_cast<std::int64_t>(value)) {}
  TraceValue(long value) : value_(static_cast<std::int64_t>(value)) {}
  TraceValue(long long value) : value_(static_cast<std::int64_t>(value)) {}
  TraceValue(float value) : value_(static_cast<double>(value)) {}
  TraceValue(double value) : value_(value) {}
  TraceValue(const char* value) : value_(std::string(value)) {}
  TraceValue(std::string value) : value_(std::move(value)) {}

  using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
  const Variant& value() const { return value_; }

 private:
  Variant value_;
};

// The fields of one line, in the order they are written.
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

class Trace {
 public:
  // Returns null and sets `error` when the file cannot be created.
  static std::unique_ptr<Trace> open(const std::filesystem::path& file, std::string* error);
  // A trace kept in memory (tests).
  static std::unique_ptr<Trace> inMemory();

  void setClock(const Time* time) { time_ = time; }
  // Adds "t" and "kind" in front of the fields and writes one line.
  void write(const std::string& kind, const TraceFields& fields);
  // The lines of an in-memory trace, each one JSON object as text.
  const std::vector<std::string>& memoryLines() const { return memory_; }
  // Empty while every line has reached the file; else one line saying why
  // the trace stopped (a full disk, say), after which nothing more is
  // written. The run reports it: a trace that silently ends is worse than
  // none.
  const std::string& writeFault() const { return writeFault_; }

 private:
  Trace() = default;

  std::ofstream file_;
  std::string path_;
  std::string writeFault_;
  bool toMemory_ = false;
  std::vector<std::string> memory_;
  const Time* time_ = nullptr;
};

}  // namespace engine
