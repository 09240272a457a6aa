#include "app/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace app {
namespace {

constexpr const char* kExtension = ".nrrec";

std::string sessionFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
#ifndef _WIN32
  const long id = static_cast<long>(getpid());
#else
  const long id = 0;
#endif
  return std::string("session-") + stamp + "-" + std::to_string(id) + kExtension;
}

struct OldSession {
  std::filesystem::path path;
  std::filesystem::file_time_type time;
  std::uintmax_t bytes = 0;
};

std::vector<OldSession> sessionsIn(const std::filesystem::path& folder, const std::filesystem::path& except) {
  std::vector<OldSession> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() != kExtension || path == except) continue;
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    OldSession session{path, it->last_write_time(fileError), it->file_size(fileError)};
    if (!fileError) found.push_back(session);
  }
  // Oldest first; the name (a time stamp) breaks ties.
  std::sort(found.begin(), found.end(), [](const OldSession& a, const OldSession& b) {
    return a.time != b.time ? a.time < b.time : a.path < b.path;
  });
  return found;
}

}  // namespace

SessionRecorder::SessionRecorder(std::filesystem::path folder, engine::InputSystem* input,
                                 std::function<engine::RecordingHeader()> header, std::uintmax_t folderCap,
                                 std::string fileName)
    : folder_(std::move(folder)),
      input_(input),
      header_(std::move(header)),
      folderCap_(folderCap),
      fileName_(std::move(fileName)) {}

SessionRecorder::~SessionRecorder() {
  if (input_) input_->setEventObserver(nullptr);
  flush();
}

void SessionRecorder::startRecording(const game::SessionRecordingOptions& options) {
  if (started_) return;
  started_ = true;
  // A vendor's recorder takes the key; ours records locally and needs none,
  // but a key of the wrong form means a broken build setting.
  if (!game::isSessionRecordingKey(options.projectKey)) {
    engine::Log::error(
        "Session recording is off: the build's project key is not 40 lowercase hex characters");
    return;
  }
  file_ = folder_ / (fileName_.empty() ? sessionFileName() : fileName_);
  // The header holds the saves as they are now; the events and frames
  // from here on wait in memory until the file is open.
  pendingHeader_ = writer_.begin(header_ ? header_() : engine::RecordingHeader{});
  recording_ = true;
  if (input_)
    input_->setEventObserver([this](const engine::InputEvent& event) {
      if (recording_) writer_.addEvent(event);
    });
}

// The folder is made, looked through for old sessions and the file opened
// after the first frame, not before it: the first picture needs none of it.
void SessionRecorder::openFile() {
  fileOpened_ = true;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    stop("Session recording is off: the folder " + folder_.string() + " cannot be made: " + ec.message());
    return;
  }
  const std::string first = std::move(pendingHeader_);
  pendingHeader_.clear();
  for (const OldSession& old : sessionsIn(folder_, file_)) othersBytes_ += old.bytes;
  if (!makeRoom(first.size())) {
    stop("Session recording is off: the recordings folder's cap is too small for a session");
    return;
  }
  out_.open(file_, std::ios::binary | std::ios::trunc);
  if (!out_) {
    stop("Session recording is off: " + file_.string() + " cannot be written");
    return;
  }
  write(first);
}

void SessionRecorder::endFrame(float delta, const engine::Screen& screen, bool playerAway, bool sceneLoaded) {
  if (!recording_) return;
  // The run loop ends a frame before drawing it: from the second on, the
  // first has been shown.
  if (!fileOpened_ && framesEnded_ > 0) openFile();
  ++framesEnded_;
  if (!recording_) return;
  writer_.endFrame(delta, screen, playerAway);
  sinceFlush_ += delta;
  if (sinceFlush_ >= (sceneLoaded ? kMostHeldSeconds : kFlushSeconds)) flush();
}

void SessionRecorder::flush() {
  sinceFlush_ = 0.0;
  if (recording_ && !fileOpened_) openFile();
  if (!recording_ || writer_.pendingFrames() == 0) return;
  const std::string chunk = writer_.takeChunk();
  if (!makeRoom(chunk.size())) {
    stop("Session recording stopped: this session outgrew the recordings folder's cap of " +
         std::to_string(folderCap_ >> 10) + " KiB; the game plays on");
    return;
  }
  write(chunk);
}

bool SessionRecorder::makeRoom(std::uintmax_t incoming) {
  if (written_ + incoming > folderCap_) return false;
  if (written_ + incoming + othersBytes_ <= folderCap_) return true;
  for (const OldSession& old : sessionsIn(folder_, file_)) {
    std::error_code ec;
    if (std::filesystem::remove(old.path, ec)) othersBytes_ -= std::min(othersBytes_, old.bytes);
    if (written_ + incoming + othersBytes_ <= folderCap_) return true;
  }
  // Files we could not remove still count, but this session may go on.
  othersBytes_ = 0;
  return true;
}

bool SessionRecorder::write(const std::string& bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out_.flush();
  if (!out_) {
    stop("Session recording stopped: " + file_.string() +
         " cannot be written (a full disk or a read-only folder); the game plays on");
    return false;
  }
  written_ += bytes.size();
  return true;
}

void SessionRecorder::stop(const std::string& line) {
  recording_ = false;
  if (input_) input_->setEventObserver(nullptr);
  engine::Log::error(line);
}

}  // namespace app
