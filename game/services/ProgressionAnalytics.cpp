#include "game/services/ProgressionAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {

const char* progressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Fail:
      return "fail";
    case ProgressionStatus::Complete:
      return "complete";
  }
  return "unknown";
}

ProgressionAnalytics::ProgressionAnalytics(engine::Trace* trace, std::filesystem::path dataDir)
    : trace_(trace), file_(dataDir.empty() ? std::filesystem::path() : dataDir / "progression.jsonl") {}

void ProgressionAnalytics::addProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                               const std::string& progression02, std::optional<int> score) {
  const char* statusName = progressionStatusName(status);
  if (trace_) {
    engine::TraceFields fields = {
        {"status", statusName}, {"progression01", progression01}, {"progression02", progression02}};
    if (score) fields.emplace_back("score", *score);
    trace_->write("progression", fields);
  }
  if (file_.empty() || fileFailed_) return;
  std::ofstream out(file_, std::ios::app);
  if (!out) {
    // One line, not one per event: analytics never disturb the game.
    fileFailed_ = true;
    engine::Log::error("Progression events cannot be written to " + file_.string() +
                       "; they go to the trace only");
    return;
  }
  nlohmann::ordered_json line = {
      {"status", statusName}, {"progression01", progression01}, {"progression02", progression02}};
  if (score) line["score"] = *score;
  out << line.dump() << '\n';
}

}  // namespace game
