#include "game/services/ProgressionAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {
namespace {

struct Sinks {
  engine::Trace* trace = nullptr;
  std::filesystem::path file;
  bool initialized = false;
  bool fileFailed = false;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

}  // namespace

const char* progressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Fail: return "fail";
    case ProgressionStatus::Complete: return "complete";
  }
  return "unknown";
}

void ProgressionAnalytics::configure(engine::Trace* trace, const std::filesystem::path& dataDir) {
  auto& s = sinks();
  s.trace = trace;
  s.file = dataDir.empty() ? std::filesystem::path() : dataDir / "progression.jsonl";
  s.fileFailed = false;
}

void ProgressionAnalytics::initialize() { sinks().initialized = true; }
bool ProgressionAnalytics::initialized() { return sinks().initialized; }

void ProgressionAnalytics::addProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                               const std::string& progression02,
                                               std::optional<int> score) {
  auto& s = sinks();
  nlohmann::json fields = {{"status", progressionStatusName(status)},
                           {"progression01", progression01},
                           {"progression02", progression02}};
  if (score) fields["score"] = *score;
  if (s.trace) s.trace->write("progression", fields);
  if (s.file.empty() || s.fileFailed) return;
  std::ofstream out(s.file, std::ios::app);
  if (!out) {
    // One line, not one per event: analytics never disturb the game.
    s.fileFailed = true;
    engine::Log::error("Progression events cannot be written to " + s.file.string() +
                       "; they go to the trace only");
    return;
  }
  out << fields.dump() << '\n';
}

}  // namespace game
