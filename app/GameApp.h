// The game as the command line asks for it: finds the assets and the data
// folder, opens the store and the trace, loads the levels and starts a
// game session on them. The headless runner and the tests use it the same
// way: start(), then frame() with a fixed 1/60 s.
#pragma once

#include "app/CommandLine.h"
#include "app/SessionRecorder.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/scenes/GameSession.h"
#include "game/services/LocalAdNetwork.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app {

inline constexpr float kHeadlessFrame = game::kSessionFrame;

class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // The platform the run stands on and the input system its events go
  // through; set before start(). Without one the game has no input.
  void usePlatform(engine::Platform& platform, engine::InputSystem& input) {
    platform_ = &platform;
    input_ = &input;
  }
  // Called after every write to the store, once the store has taken it (the
  // browser copies the saves to its persistent storage then); set before the
  // first write.
  void afterStoreWrite(std::function<void()> hook) { afterStoreWrite_ = std::move(hook); }
  // Keys written to the store when it opens, before anything watches it
  // (a replay starts from the recorded session's saves); set before open().
  void seedStore(std::vector<engine::StoreEntry> entries) { seed_ = std::move(entries); }
  // The session-recording layer the boot starts: without one (a replay) a
  // layer that records nothing stands in; set before start().
  void recordSessions(bool on) { recordSessions_ = on; }
  // Checks what the command line names and opens what the run needs (the
  // trace, the data folder and its store, the level list), before any
  // window opens. Returns 0, or the exit status after one error line: 2
  // for a bad value on the command line, 1 for anything else that fails.
  int open();
  // open() unless done already, then the game session; returns as open(),
  // or 1 when a screen file cannot be read (it has said so in one line).
  int start();
  void frame(float deltaSeconds = kHeadlessFrame);
  // Frames of 1/60 s until `seconds` of game time have passed.
  void runFor(double seconds);

  engine::Engine& engine() { return session_->engine(); }
  engine::Services& services() { return session_->services(); }
  game::GameSession& session() { return *session_; }
  engine::KeyValueStore& store() { return *store_; }
  game::LocalAdNetwork* ads() { return ads_.get(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The recorder, once start() made one; null in a replay.
  SessionRecorder* recorder() { return recorder_.get(); }

 private:
  // services.json in the data folder, or --services FILE, into config_.services.
  int readServiceSettingsFile();
  int fail(int status, const std::string& line);
  int openAds();

  Options options_;
  engine::Platform* platform_ = nullptr;
  engine::InputSystem* input_ = nullptr;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::Trace> trace_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<game::SessionRecording> silentRecording_;
  std::unique_ptr<game::GameSession> session_;
  std::vector<engine::StoreEntry> seed_;
  bool recordSessions_ = true;
  std::unique_ptr<game::LocalAdNetwork> ads_;  // uses the store and the trace; goes after the session
  std::filesystem::path dataDir_;
  int traceSink_ = 0;
  std::function<void()> afterStoreWrite_;
  bool opened_ = false;
  game::SessionConfig config_;
};

// The assets folder: --assets, else $NEON_ASSETS, else "assets" next to the
// executable (the build tree's layout), else the installed data folder
// beside it (bin/../share/neonroad/assets).
std::filesystem::path findAssetsFolder(const Options& options);
// Whether the player named the assets folder (--assets or $NEON_ASSETS): a
// wrong one is then a bad value (exit 2), a missing default a broken install.
bool assetsFolderGiven(const Options& options);
// Empty, or one line saying why `assets` is not the game's assets folder.
std::string assetsFolderProblem(const std::filesystem::path& assets);

// The header a recording of this run carries: what a replay needs to start
// it the same way (options, the saved keys as they are now).
engine::RecordingHeader recordingHeader(const Options& options, const engine::KeyValueStore& store);

// What `neonroad` does with its command line; returns the exit status.
int runMain(const std::vector<std::string>& args, const std::filesystem::path& executable);

}  // namespace app
