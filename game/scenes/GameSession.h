// One run of the game in this process: the engine's services, the scene
// "Main" registered with its settings, the game's own services (progression
// analytics, the store behind CustomSave), and every class-wide value of the
// game, set when the session starts and cleared when it ends. The app, the
// level validation, the tests and the tools all start a run through here;
// nothing else resets class-wide state.
//
//   GameSession session({.scene = settings, .store = store.get()});
//   session.start();
//   session.runFor(10.0);
#pragma once

#include "engine/core/Services.h"
#include "engine/input/InputEvent.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/MainScene.h"
#include "game/services/LocalAnalyticsService.h"
#include "game/services/LocalReviewService.h"
#include "game/services/ProgressionAnalytics.h"
#include "game/services/ServiceSettings.h"
#include "game/services/SessionRecording.h"
#include "game/ui/AwayPause.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class InputSystem;
class KeyValueStore;
class Platform;
class Scene;
class Trace;
}  // namespace engine

namespace game {

class AdNetwork;

inline constexpr float kSessionFrame = 1.0f / 60.0f;

struct SessionConfig {
  MainSceneSettings scene;
  bool hardmode = false;                   // the mode the run starts in
  engine::KeyValueStore* store = nullptr;  // required; outlives the session
  engine::Trace* trace = nullptr;          // optional; outlives the session
  std::filesystem::path dataDir;           // progression.jsonl goes here; empty: nowhere
  // The local analytics and review layers (their data folder is dataDir).
  ServiceSettings services = defaultServiceSettings();
  // Start in the boot scene (splash, recording, "Main" after 3 s, prepared
  // meanwhile) rather than in "Main" at once.
  bool boot = false;
  // Time each boot frame may spend preparing "Main", seconds; 0: one slice
  // a frame, the same in every run (headless).
  double preparationBudget = 0.0;
  SessionRecording* recording = nullptr;  // optional; outlives the session
  // The ad network the scene's Ads talks to (optional; outlives the
  // session); none: no ads. With `adBanner` a banner is asked for whenever
  // the screen's size changes, once the network has started.
  AdNetwork* ads = nullptr;
  bool adBanner = false;
  // A boot reads the level files from here behind the splash, in a slice
  // of their own before the rest of "Main" (`scene.levels` and `looks`
  // empty until then), instead of before the first frame. Empty: they are
  // given in `scene`.
  std::filesystem::path levelsFolder;
};

class GameSession {
 public:
  explicit GameSession(SessionConfig config);
  // The scene goes first (its components see onDisable/onDestroy with the
  // services still there), then every class-wide value is cleared.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The run stands on `platform`: before each frame its events go through
  // `input` and its screen size becomes the scene's. Both outlive the
  // session; call before start(), so the car finds its input. A session
  // without a platform has no input and a zero screen (most tests).
  // Every event reaches the screens first (routeToScreens) and the game's
  // actions and fingers only when no screen took it.
  void usePlatform(engine::Platform& platform, engine::InputSystem& input);

  // While the platform says the player is away (a minimised or unfocused
  // window, a hidden page) a driving car is paused under the pause screen
  // (AwayPause). Checked before every frame; call it when the platform
  // learns of it between frames, so the pause does not wait for one.
  void checkPlayerAway();
  // Asks Ads for a banner when the screen's size has changed (adBanner).
  void checkBanner();

  // Builds and begins the scene "Main" from config().scene.
  void start();
  // The platform's events into the input system (the screens first, then
  // the game's actions and fingers), the screen's size into the services,
  // the player-away check. Nothing without a platform.
  void takeInput();
  // The game's part of one frame: takeInput, then Engine::frame (game time,
  // the fixed steps, the updates). The run loop (app/RunLoop.cpp) holds the
  // whole frame's order around it; headless tests call this alone.
  void frame(float deltaSeconds = kSessionFrame);
  // The player's master volume (0..1) as it is now, which the run loop hands
  // to the mixer each frame; 1 before the scene is built.
  float masterVolume() const;
  // Frames of 1/60 s until `seconds` more of game time have passed.
  void runFor(double seconds);

  engine::Engine& engine() { return *engine_; }
  engine::Services& services() { return services_; }
  // The analytics layer; null before start().
  LocalAnalyticsService* analyticsService() { return analytics_.get(); }
  LocalReviewService& reviewService() { return review_; }
  engine::Scene* scene() const;
  // "Main" built behind the splash and not on show yet; null otherwise.
  engine::Scene* preparedScene() const;
  // What the builder made for "Main"; empty before start() (and, in a
  // boot, until "Main" is on show).
  const MainSceneParts& parts() const { return parts_; }
  const BootSceneParts& bootParts() const { return boot_; }
  // A level file read behind the splash, or a screen file once "Main" came
  // on show after the boot, cannot be read (it has said so in one line):
  // the run stops, as at a direct start.
  bool startFailed() const { return startFailed_; }
  // The settings may still change until start().
  SessionConfig& config() { return config_; }

 private:
  static void resetClassWideState();
  // "Main"'s staged build, after the level files' slice when they are read
  // behind the splash.
  std::function<float()> buildMain(engine::Scene& scene);
  // The level files, read a few a frame behind the splash (each is parsed
  // JSON: all forty at once made one long frame on a phone).
  struct LevelReading {
    std::optional<std::vector<std::string>> files;
    std::vector<LevelData> levels;
  };
  // Five a slice where each frame runs one (headless, the same every
  // time); one where a frame runs slices until its budget is spent, so
  // that no frame runs far over it.
  static constexpr std::size_t kLevelFilesPerSlice = 5;
  static constexpr std::size_t kLevelFilesPerBudgetedSlice = 1;
  enum class LevelsRead { Some, All, Failed };
  LevelsRead readSomeLevels(LevelReading& reading);
  static void wireModelToView();
  // True when the screens took the event: the tutorial notes the device,
  // the play screen's skip key, then the UI event system.
  bool routeToScreens(const engine::InputEvent& event);

  SessionConfig config_;
  engine::Services services_;
  ProgressionAnalytics progression_;
  std::unique_ptr<LocalAnalyticsService> analytics_;
  LocalReviewService review_;
  engine::Platform* platform_ = nullptr;
  engine::InputSystem* input_ = nullptr;
  AwayPause away_;
  bool adWasUp_ = false;  // the ad's close reaches AwayPause also without a platform
  int bannerWidth_ = 0;   // the screen size the banner was last asked for
  int bannerHeight_ = 0;
  MainSceneParts parts_;
  // "Main" as the boot prepares it, out of sight: handed to parts_ once it
  // is on show, so input meanwhile never reaches its screens.
  MainSceneParts preparedParts_;
  BootSceneParts boot_;
  bool mainShown_ = false;
  bool startFailed_ = false;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game
