// Our progression-analytics layer: records each level start, fail and
// completion to the run's trace and appends it to "progression.jsonl" in
// the data folder, where a later upload (or a curious developer) finds it.
// The file is capped: past its size limit only the newest half of its lines
// is kept, so a player who respawns for years does not fill the disk.
// The game session makes one and provides it through the scene's services.
#pragma once

#include <cstdint>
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
  // About 16,000 events: years of play, a moment to trim.
  static constexpr std::uintmax_t kDefaultMaxFileBytes = 1 << 20;

  // Where events go; either may be empty (null, or no folder).
  ProgressionAnalytics(engine::Trace* trace, std::filesystem::path dataDir,
                       std::uintmax_t maxFileBytes = kDefaultMaxFileBytes);

  void initialize() { initialized_ = true; }
  bool initialized() const { return initialized_; }
  void addProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, std::optional<int> score = std::nullopt);

 private:
  void appendToFile(const std::string& line);
  // Keeps the newest lines that fit in half the limit. Writes a new file and
  // renames it over the old one, so a crash leaves one whole file or the other.
  bool trimFile();
  void stopWritingFile(const std::string& why);

  engine::Trace* trace_;
  std::filesystem::path file_;
  std::uintmax_t maxFileBytes_;
  std::uintmax_t fileBytes_ = 0;  // valid once fileSizeKnown_
  bool fileSizeKnown_ = false;
  bool initialized_ = false;
  bool fileFailed_ = false;
};

}  // namespace game
