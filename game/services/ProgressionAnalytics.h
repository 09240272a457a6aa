// Our progression-analytics layer: records each level start, fail and
// completion to the run's trace and appends it to "progression.jsonl" in
// the data folder, where a later upload (or a curious developer) finds it.
// The game session makes one and provides it through the scene's services.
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
  // Where events go; either may be empty (null, or no folder).
  ProgressionAnalytics(engine::Trace* trace, std::filesystem::path dataDir);

  void initialize() { initialized_ = true; }
  bool initialized() const { return initialized_; }
  void addProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, std::optional<int> score = std::nullopt);

 private:
  engine::Trace* trace_;
  std::filesystem::path file_;
  bool initialized_ = false;
  bool fileFailed_ = false;
};

}  // namespace game
