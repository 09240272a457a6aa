/*
 * Sends one progression event to two independent places: the trace, when there is one, and a
 * size-capped file holding one JSON object per line. The file side keeps a running byte count, so
 * the disk is asked for the size only on the first append. Passing the limit triggers a rewrite
 * that keeps the newest lines. The first failed write or trim ends file output for this object's
 * lifetime, while the trace goes on receiving events.
 */
#include "game/services/ProgressionAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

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

ProgressionAnalytics::ProgressionAnalytics(engine::Trace* trace, std::filesystem::path dataDir,
                                           std::uintmax_t maxFileBytes)
    : trace_(trace),
      file_(dataDir.empty() ? std::filesystem::path() : dataDir / "progression.jsonl"),
      maxFileBytes_(maxFileBytes) {}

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
  nlohmann::ordered_json line = {
      {"status", statusName}, {"progression01", progression01}, {"progression02", progression02}};
  if (score) line["score"] = *score;
  appendToFile(line.dump());
}

void ProgressionAnalytics::appendToFile(const std::string& line) {
  if (!fileSizeKnown_) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file_, ec);
    // A file that does not exist yet reports an error here and counts as 0 bytes.
    fileBytes_ = ec ? 0 : bytes;
    fileSizeKnown_ = true;
  }
  {
    // Binary mode keeps '\n' a single byte on every platform, which the size + 1 count below
    // relies on. The scope closes the stream before a trim replaces the file.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (!(out << line << '\n' << std::flush)) {
      stopWritingFile("cannot be written to ");
      return;
    }
  }
  fileBytes_ += line.size() + 1;
  // Trimming to half the limit, not just under it, leaves room for many appends before the next
  // rewrite.
  if (fileBytes_ > maxFileBytes_ && !trimFile()) stopWritingFile("cannot be trimmed in ");
}

bool ProgressionAnalytics::trimFile() {
  std::string text;
  {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Start at a line's beginning, within the newest half of the limit.
  const std::size_t keep = static_cast<std::size_t>(maxFileBytes_ / 2);
  std::size_t from = 0;
  if (text.size() > keep) {
    // The search starts one byte before the kept range, so a line that begins exactly there
    // survives. For 12 bytes "aaa\nbbb\nccc\n" and keep 8 it starts at 3, finds that newline and
    // keeps from 4; with keep 7 it keeps only "ccc\n". No newline found keeps nothing.
    const std::size_t cut = text.find('\n', text.size() - keep - 1);
    from = cut == std::string::npos ? text.size() : cut + 1;
  }
  std::filesystem::path fresh = file_;
  fresh += ".new";
  {
    std::ofstream out(fresh, std::ios::trunc | std::ios::binary);
    if (!(out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from)) << std::flush)) {
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(fresh, file_, ec);
  if (ec) {
    std::filesystem::remove(fresh, ec);
    return false;
  }
  fileBytes_ = text.size() - from;
  return true;
}

void ProgressionAnalytics::stopWritingFile(const std::string& why) {
  // One line, not one per event: analytics never disturb the game.
  fileFailed_ = true;
  engine::Log::error("Progression events " + why + file_.string() + "; they go to the trace only");
}

}  // namespace game
