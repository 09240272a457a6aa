/*
 * Turns a recorded session back into a run of the game. runReplay reads and decodes the file, lets
 * the recording's header override the matching command-line options, and seeds a store in a
 * temporary folder before starting the game. ReplayPlatform then stands in for the real one:
 * runLoop pulls each frame's length through nextFrame(), which advances the index that
 * pumpEvents(), screen() and playerAway() use to find their frame. The loop therefore has to call
 * nextFrame() before the game takes its input.
 */
#include "app/ReplayRun.h"

#include "app/GameApp.h"
#include "app/RunLoop.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/vehicle/CarControls.h"

#include <cstring>
#include <iostream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace app {
namespace {

// Ten hours of play at the recorder's rate is a few MiB; a larger file is
// not one of ours.
constexpr std::uintmax_t kMaxRecordingBytes = 256u << 20;

// The first match wins. The pointer points into `header`, so it is good only while the header
// lives unchanged.
const std::string* headerValue(const engine::RecordingHeader& header, const std::string& key) {
  for (const auto& [k, v] : header)
    if (k == key) return &v;
  return nullptr;
}

bool headerFlag(const engine::RecordingHeader& header, const char* key) {
  const std::string* value = headerValue(header, key);
  return value && *value == "1";
}

// Entries with another prefix, trailing characters after the number or a number out of range are
// skipped, and the rest still load. Floats are written as the decimal value of their 32 bits, so
// "1065353216" (0x3F800000) comes back as exactly 1.0.
std::vector<engine::StoreEntry> storeFromHeader(const engine::RecordingHeader& header) {
  std::vector<engine::StoreEntry> entries;
  for (const auto& [key, value] : header) {
    engine::StoreEntry entry;
    char* end = nullptr;
    if (key.rfind("store.int.", 0) == 0) {
      entry.key = key.substr(10);
      entry.type = engine::StoreValueType::Int;
      const long long n = std::strtoll(value.c_str(), &end, 10);
      // strtoll clamps a number too long for it to the long long limits, so the range test drops
      // that too.
      if (*end || n < INT32_MIN || n > INT32_MAX) continue;
      entry.intValue = static_cast<int32_t>(n);
    } else if (key.rfind("store.float.", 0) == 0) {
      entry.key = key.substr(12);
      entry.type = engine::StoreValueType::Float;
      const unsigned long long bits = std::strtoull(value.c_str(), &end, 10);
      if (*end || bits > UINT32_MAX) continue;
      const auto bits32 = static_cast<std::uint32_t>(bits);
      std::memcpy(&entry.floatValue, &bits32, sizeof bits32);
    } else {
      continue;
    }
    if (!entry.key.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

// The process id keeps replays running at the same time out of each other's folder.
std::filesystem::path replayFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = ".";
#ifndef _WIN32
  const long id = static_cast<long>(getpid());
#else
  const long id = 0;
#endif
  return base / ("neonroad-replay-" + std::to_string(id));
}

}  // namespace

std::optional<float> ReplayPlatform::nextFrame() {
  if (next_ >= frames_.size()) return std::nullopt;
  pumped_ = false;
  return frames_[next_++].delta;
}

// next_ is one past the current frame: at 3, this is frame 2. Before the first nextFrame() it
// gives frame 0, because RunLoop's constructor already asks for the screen.
const engine::RecordedFrame* ReplayPlatform::current() const {
  if (frames_.empty()) return nullptr;
  return &frames_[next_ == 0 ? 0 : next_ - 1];
}

void ReplayPlatform::pumpEvents(engine::InputSystem& input) {
  // A second call within a frame must not deliver its events twice, and at next_ 0 the index below
  // would wrap around.
  if (pumped_ || next_ == 0) return;
  pumped_ = true;
  for (const engine::InputEvent& event : frames_[next_ - 1].events) input.handle(event);
}

engine::Screen ReplayPlatform::screen() const {
  const engine::RecordedFrame* frame = current();
  return frame ? frame->screen : engine::Screen{};
}

bool ReplayPlatform::playerAway() const {
  const engine::RecordedFrame* frame = current();
  return frame && frame->playerAway;
}

int runReplay(const Options& options) {
  const std::string& path = options.replayPath;
  const engine::DataFile file = engine::readDataFile(path, kMaxRecordingBytes, "a session recording");
  if (!file.ok()) {
    engine::Log::error("--replay " + path + ": " + file.fault);
    return 2;
  }
  engine::RecordingRead recording = engine::readRecording(file.text);
  if (!recording.ok()) {
    engine::Log::error("--replay " + path + " " + recording.problem);
    return 2;
  }
  // Said before the run's trace opens, so the trace stays the session's own.
  if (recording.truncated) engine::Log::warning("--replay " + path + " " + recording.problem);

  Options run = options;
  run.headless = true;
  run.boot = true;
  run.hard = headerFlag(recording.header, "hard");
  run.autopilot = headerFlag(recording.header, "autopilot");
  run.sceneVisuals = headerFlag(recording.header, "visuals");
  const std::filesystem::path folder = replayFolder();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  run.dataDir = folder.string();

  int status = 0;
  {
    // Only the frames are moved out; the header is still read below. The inner scope destroys the
    // game before its folder is removed.
    ReplayPlatform platform(std::move(recording.frames));
    engine::InputSystem input(game::defaultInputBindings());
    GameApp game(run);
    game.seedStore(storeFromHeader(recording.header));
    game.recordSessions(false);
    game.usePlatform(platform, input);
    status = game.start();
    if (status == 0) {
      input.setBindings(game::loadInputBindings(findAssetsFolder(run)));
      RunParts parts{platform};
      // When the frames run out this returns nullopt, which ends runLoop; options.seconds can end
      // it sooner.
      parts.nextDelta = [&platform] { return platform.nextFrame(); };
      RunEnd end;
      end.seconds = options.seconds;
      status = runLoop(game.session(), parts, end);
    }
  }
  std::filesystem::remove_all(folder, ec);
  return status;
}

}  // namespace app
