/*
 * Runs one game session: it connects store, services, engine, screens and music, registers the
 * scenes, and then advances everything frame by frame. The constructor prepares the wiring,
 * usePlatform() may add a window and input, start() provides the remaining services and loads the
 * first scene, and frame() passes input, banner and time on in that order. In a boot, "Main" is
 * prepared behind the splash and its parts are taken over once it is on show. Managers and several
 * switches are class-wide, so a second session may open only after the first is destroyed.
 */
#include "game/scenes/GameSession.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiEventSystem.h"
#include "game/audio/MusicManager.h"
#include "game/level/CustomSave.h"
#include "game/level/DataCube.h"
#include "game/level/MapManager.h"
#include "game/level/SaveCheck.h"
#include "game/render/VHSFeature.h"
#include "game/services/AdNetwork.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/GAEvents.h"
#include "game/services/Rating.h"
#include "game/ui/AdScreen.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/TutorialDevice.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"
#include "game/world/FlowView.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace game {
namespace {

// Class-wide state belongs to one session at a time.
bool sessionOpen = false;

}  // namespace

GameSession::GameSession(SessionConfig config)
    : config_(std::move(config)),
      progression_(config_.trace, config_.dataDir),
      review_(config_.services.review, &services_.time, config_.trace) {
  assert(!sessionOpen && "one game session at a time: class-wide state is shared");
  assert(config_.store && "a game session needs a store");
  sessionOpen = true;
  // Has to come before the wiring and the hard mode setting below: it unwires FlowView and sets
  // hardmode to false, so run later it would undo both.
  resetClassWideState();
  wireModelToView();
  MapManager::hardmode = config_.hardmode;
  CustomSave::useStore(config_.store);
  if (const std::string mistyped = mistypedSaveLine(*config_.store); !mistyped.empty())
    engine::Log::warning(mistyped);

  services_.store = config_.store;
  services_.trace = config_.trace;
  if (config_.trace) config_.trace->setClock(&services_.time);
  services_.provide(&progression_);
  services_.provide<ReviewService>(&review_);
  // Without a UIManager no dialog can open; answering Close at once means the review service still
  // gets its answer.
  review_.setDialog([](std::function<void(ReviewChoice)> answered) {
    if (UIManager::instance)
      UIManager::instance->openReview(std::move(answered));
    else
      answered(ReviewChoice::Close);
  });

  engine_ = std::make_unique<engine::Engine>(services_);
  engine_->registerScene(kBootSceneName, [this](engine::Scene& scene) {
    boot_ = buildBootScene(scene, config_.scene.assetsDir);
  });
  engine_->registerStagedScene("Main", [this](engine::Scene& scene) { return buildMain(scene); });
}

// Returns the step the engine calls repeatedly to build "Main". With a levels folder the first
// calls only read files; once all are in, `rest` holds the scene's own builder and later calls go
// straight to it. Both states are shared pointers because they must outlast this call and a
// std::function has to be copyable. In a boot the parts go to preparedParts_, so input isn't
// routed to screens that are still hidden.
std::function<float()> GameSession::buildMain(engine::Scene& scene) {
  MainSceneParts& parts = config_.boot ? preparedParts_ : parts_;
  if (config_.levelsFolder.empty()) return buildMainSceneInSlices(scene, config_.scene, parts);
  auto rest = std::make_shared<std::function<float()>>();
  auto reading = std::make_shared<LevelReading>();
  return [this, &scene, &parts, rest, reading]() -> float {
    if (*rest) return (*rest)();
    switch (readSomeLevels(*reading)) {
      case LevelsRead::Some:
        return 0.0f;
      case LevelsRead::Failed:
        // The run stops at the end of this frame; nothing more is built.
        return 1.0f;
      case LevelsRead::All:
        break;
    }
    *rest = buildMainSceneInSlices(scene, config_.scene, parts);
    return 0.0f;
  };
}

// Reads the next few level files and keeps its place in `reading` between calls. If a slice held 4
// files, 10 files would take three calls: 4, 4, then 2, the last one also loading the looks and
// returning All. Any failure is logged and sets startFailed_.
GameSession::LevelsRead GameSession::readSomeLevels(LevelReading& reading) {
  std::string error;
  const auto fail = [&] {
    engine::Log::error(error);
    startFailed_ = true;
    return LevelsRead::Failed;
  };
  if (!reading.files) {
    reading.files = levelFileNames(config_.levelsFolder, &error);
    if (!reading.files) return fail();
  }
  const std::vector<std::string>& files = *reading.files;
  const std::size_t perSlice =
      config_.preparationBudget > 0 ? kLevelFilesPerBudgetedSlice : kLevelFilesPerSlice;
  // The number of levels read so far is also the index of the next file, so levels stay in the
  // order of the file names.
  for (std::size_t n = 0; n < perSlice && reading.levels.size() < files.size(); ++n) {
    // Each road is built when its level is first shown.
    auto level = loadLevelFile(config_.levelsFolder / files[reading.levels.size()], &error, RoadCheck::Later);
    if (!level) return fail();
    reading.levels.push_back(std::move(*level));
  }
  if (reading.levels.size() < files.size()) return LevelsRead::Some;
  std::optional<std::vector<LevelLook>> looks =
      loadLevelLooks(config_.levelsFolder, reading.levels.size(), &error);
  if (!looks) return fail();
  // Handed over only when every level and the looks have loaded; a failed read leaves the scene's
  // configuration as it was.
  config_.scene.levels = std::move(reading.levels);
  config_.scene.looks = std::move(*looks);
  return LevelsRead::All;
}

// The order matters. The event filter and the ad presenter go first, as they lead to this session
// and to a screen the engine's scene owns. The engine goes next, while the store and the trace
// clock are still there for whatever its objects do on destruction. The class-wide state is
// cleared last, when no manager is left to use it.
GameSession::~GameSession() {
  if (services_.input) services_.input->setEventFilter(nullptr);
  if (config_.ads) config_.ads->usePresenter(nullptr);
  engine_.reset();
  if (config_.trace) config_.trace->setClock(nullptr);
  CustomSave::useStore(nullptr);
  resetClassWideState();
  sessionOpen = false;
}

void GameSession::resetClassWideState() {
  MapManager::hardmode = false;
  MapManager::hardmodeUnlocked = false;
  DataCube::numberCollected = 0;
  GAEvents::attemps = 0;
  VHSFeature::isEnabled = true;
  // The managers clear their own instance when destroyed; a scene that was
  // never begun (or a manager that never woke) must not leave one behind.
  MapManager::instance = nullptr;
  Car::instance = nullptr;
  UIManager::instance = nullptr;
  LevelSelect::instance = nullptr;
  MusicManager::instance = nullptr;
  Ads::instance = nullptr;
  Analytics::instance = nullptr;
  GAEvents::instance = nullptr;
  Rating::instance = nullptr;
  FlowView::unwire();
}

// The level flow and the car reach the screens and the music only through
// these calls.
void GameSession::wireModelToView() {
  FlowView view;
  view.toGame = &UIManager::toGame;
  view.toLoad = &UIManager::toLoad;
  view.toEndScreen = &UIManager::toEndScreen;
  view.openMenuNoAnim = &UIManager::openMenuNoAnim;
  view.closeSkip = &UIManager::closeSkip;
  view.openTuto = &UIManager::openTuto;
  view.holdsTheRun = &UIManager::holdsTheRun;
  view.setMusicFilter = &MusicManager::setFilter;
  view.setGlobalVolume = &MusicManager::setGlobalVolume;
  view.restoreGlobalVolume = &MusicManager::resumeSound;
  FlowView::wire(view);
}

// Keeps pointers to both arguments, and the destructor still calls `input`, so that one must
// outlive the session.
void GameSession::usePlatform(engine::Platform& platform, engine::InputSystem& input) {
  services_.input = &input;
  input.setEventFilter([this](const engine::InputEvent& event) { return routeToScreens(event); });
  services_.screen = platform.screen();
  services_.openUrl = [&platform](const std::string& url) { return platform.openUrl(url); };
  platform_ = &platform;
  input_ = &input;
}

void GameSession::takeInput() {
  if (!platform_) return;
  platform_->pumpEvents(*input_);
  // Read afresh each frame, so the inset below starts from the platform's own value and shrinks
  // back when the banner goes. The larger of the two counts, not their sum: a home bar of 34
  // pixels and a banner of 90 give 90.
  services_.screen = platform_->screen();
  // A banner along the bottom covers it as a home bar would.
  if (const AdScreen* ads = parts_.screens.adScreen)
    services_.screen.safeArea.bottom =
        std::max(services_.screen.safeArea.bottom, static_cast<float>(ads->bannerPixels()));
  checkPlayerAway();
}

// A full-screen ad or the consent dialog covers the game as on a phone;
// AwayPause decides what that means for the run.
void GameSession::checkPlayerAway() {
  const bool adUp = config_.ads && config_.ads->coversGame();
  // adWasUp_ allows one more update after an ad closes, so that AwayPause learns of the end even
  // without a platform.
  if (platform_ || adUp || adWasUp_) away_.update(platform_ && platform_->playerAway(), adUp);
  adWasUp_ = adUp;
}

void GameSession::checkBanner() {
  if (!config_.ads) return;
  const engine::Screen& screen = services_.screen;
  // The size is noted only once a banner has been requested for it. Until the ads are running this
  // check therefore lets each frame through, and the first banner is requested as soon as they
  // are; after that, only a change of size requests another.
  if (screen.width == bannerWidth_ && screen.height == bannerHeight_) return;
  config_.ads->screenChanged(screen.width, screen.height);
  if (!config_.adBanner || !Ads::instance || !Ads::instance->running()) return;
  bannerWidth_ = screen.width;
  bannerHeight_ = screen.height;
  Ads::tryloadBanner();
}

// The tutorial device sees each event without consuming it. A shortcut comes before the widgets,
// and true means that one of them took the event.
bool GameSession::routeToScreens(const engine::InputEvent& event) {
  const ScreenParts& screens = parts_.screens;
  if (screens.tutorialDevice) screens.tutorialDevice->noteInput(event);
  if (screens.manager && screens.manager->shortcut(event)) return true;
  return screens.events && screens.events->handle(event);
}

void GameSession::start() {
  // The service layers take their settings now, so they may change until here.
  LocalAnalyticsSettings analytics = config_.services.analytics;
  analytics.dataDir = config_.dataDir;
  analytics_ = std::make_unique<LocalAnalyticsService>(analytics, config_.trace);
  services_.provide<AnalyticsService>(analytics_.get());
  review_.settings() = config_.services.review;
  if (config_.ads) services_.provide(config_.ads);
  if (config_.recording) services_.provide(config_.recording);
  engine_->setPreparationBudget(config_.preparationBudget);
  // Comes after every service is provided and the budget is set, so the scene's objects can find
  // them from the start.
  engine_->loadScene(config_.boot ? kBootSceneName : "Main");
  // In a boot, "Main" and its screens come on show later (frame()).
  if (config_.ads && !config_.boot) config_.ads->usePresenter(parts_.screens.adScreen);
}

engine::Scene* GameSession::scene() const {
  return engine_->scene();
}

engine::Scene* GameSession::preparedScene() const {
  return engine_->prepared();
}

void GameSession::frame(float deltaSeconds) {
  takeInput();
  checkBanner();
  engine_->frame(deltaSeconds);
  // Checked after the engine's frame, in which the scene may have changed; mainShown_ makes the
  // handover happen once.
  if (config_.boot && !mainShown_ && scene() && scene()->name() == "Main") {
    mainShown_ = true;
    parts_ = std::move(preparedParts_);
    // Moving a plain pointer only copies it, so the old parts are cleared explicitly.
    preparedParts_ = MainSceneParts{};
    if (parts_.screens.unreadableFile) startFailed_ = true;
    if (config_.ads) config_.ads->usePresenter(parts_.screens.adScreen);
  }
}

float GameSession::masterVolume() const {
  return MusicManager::instance ? MusicManager::instance->masterVolume() : 1.0f;
}

void GameSession::runFor(double seconds) {
  // Rounds up to whole frames at 60 a second: 0.51 s is 30.6, so 31 frames. The small subtraction
  // keeps a rounding error just above a whole number from adding a frame; zero seconds runs none.
  const auto frames = static_cast<long long>(std::ceil(seconds * 60.0 - 1e-6));
  for (long long i = 0; i < frames; ++i) frame(kSessionFrame);
}

}  // namespace game
