// Our own session recorder, the layer behind game::SessionRecording on the
// desktop: from startRecording on, every input event the game is handed and
// every frame's length go to a file in the data folder's "recordings"
// folder (engine/input/InputRecording.h), with a header that holds what a
// replay needs to start the same way (the run's options, the screen, the
// saved keys as they were). The file is written a block at a time, at least
// once a second of play, so a kill loses at most the last second. The
// folder is capped: the oldest sessions go first; a session that alone
// outgrows the cap stops recording. The folder is made, trimmed and the file
// opened once the first frame has been shown (until then the session waits
// in memory), so none of that delays the first picture. A folder or disk
// that refuses a write gives one line and the game plays on unrecorded. The project key is kept
// only to hand to a vendor's recorder; it never reaches a file or a log.
#pragma once

#include "engine/input/InputRecording.h"
#include "game/services/SessionRecording.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace engine {
class InputSystem;
}

namespace app {

class SessionRecorder final : public game::SessionRecording {
 public:
  static constexpr std::uintmax_t kDefaultFolderCap = 8u << 20;  // about seven hours of play
  // What is held goes to the file once this much play has gathered, and
  // never later than a second of it (a killed game loses at most that).
  static constexpr double kFlushSeconds = 0.95;
  static constexpr double kMostHeldSeconds = 1.0;

  // `header` is asked for when recording starts. `input` is listened to
  // from then on; it outlives the recorder.
  // `fileName` empty: session-<date>-<time>-<process>.nrrec.
  SessionRecorder(std::filesystem::path folder, engine::InputSystem* input,
                  std::function<engine::RecordingHeader()> header,
                  std::uintmax_t folderCap = kDefaultFolderCap, std::string fileName = {});
  ~SessionRecorder() override;

  void startRecording(const game::SessionRecordingOptions& options) override;
  bool recording() const override { return recording_; }

  // After each frame of the game: its length as handed to the game, the
  // screen and whether the player was away during it. A frame that loaded a
  // scene (`sceneLoaded`, the busiest of a run: the menu's first after the
  // boot) leaves a write that falls due to the next frame, unless a second
  // of play is held already.
  void endFrame(float delta, const engine::Screen& screen, bool playerAway, bool sceneLoaded = false);
  // Writes what is held (the end of a run).
  void flush();

  // Named at startRecording; on disk from the second frame (or a flush) on.
  const std::filesystem::path& file() const { return file_; }

 private:
  void openFile();
  bool write(const std::string& bytes);
  void stop(const std::string& line);
  // Removes the oldest other sessions until `incoming` more bytes fit;
  // false when even the folder emptied of them cannot hold this one.
  bool makeRoom(std::uintmax_t incoming);

  std::filesystem::path folder_;
  engine::InputSystem* input_;
  std::function<engine::RecordingHeader()> header_;
  std::uintmax_t folderCap_;
  std::string fileName_;
  std::filesystem::path file_;
  std::ofstream out_;
  engine::RecordingWriter writer_;
  std::uintmax_t written_ = 0;
  std::uintmax_t othersBytes_ = 0;
  double sinceFlush_ = 0.0;
  bool recording_ = false;
  bool started_ = false;
  bool fileOpened_ = false;
  std::string pendingHeader_;  // the file's first block, until it is open
  long long framesEnded_ = 0;
};

}  // namespace app
