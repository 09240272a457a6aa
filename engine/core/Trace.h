// The run's trace: one JSON object per line, each with the game time "t"
// and a "kind", for what a player or an analyst could see from outside
// (log lines, store writes, progression events, ...). Tests read it; a bug
// report attaches it.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace engine {

struct Time;

class Trace {
 public:
  // Returns null and sets `error` when the file cannot be created.
  static std::unique_ptr<Trace> open(const std::filesystem::path& file, std::string* error);
  // A trace kept in memory (tests).
  static std::unique_ptr<Trace> inMemory();

  void setClock(const Time* time) { time_ = time; }
  // Adds "t" and "kind" in front of the fields and writes one line.
  void write(const std::string& kind, const nlohmann::json& fields);
  const std::vector<nlohmann::json>& memoryLines() const { return memory_; }

 private:
  Trace() = default;

  std::ofstream file_;
  bool toMemory_ = false;
  std::vector<nlohmann::json> memory_;
  const Time* time_ = nullptr;
};

}  // namespace engine
