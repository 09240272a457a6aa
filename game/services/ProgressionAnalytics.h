// Our progression-analytics layer: records each level start, fail and
// completion to the run's trace and appends it to "progression.jsonl" in
// the data folder, where a later upload (or a curious developer) finds it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Trace;
}

namespace game {

enum class ProgressionStatus { Start, Fail, Complete };
const char* progressionStatusName(ProgressionStatus status);

class ProgressionAnalytics {
 public:
  // Where events go; either may be empty. Called by the application.
  static void configure(engine::Trace* trace, const std::filesystem::path& dataDir);
  static void initialize();
  static bool initialized();
  static void addProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                  const std::string& progression02,
                                  std::optional<int> score = std::nullopt);
};

}  // namespace game
