#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiEventSystem.h"
#include "game/audio/MusicManager.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"
#include "game/services/Analytics.h"
#include "game/services/BuildSettings.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PlayScreenInfo.h"
#include "game/vehicle/Car.h"

namespace game {
namespace {

constexpr float kQuick = 0.1f;  // pause, settings, credits, skip, tutorial, menu
constexpr float kLevelFade = 0.5f;
// The menu's buttons clear first, then the intro fades in over the bare
// menu: the intro's words never lie over the buttons. The level still
// starts 3 s after Play.
constexpr float kIntroClearButtons = 0.25f;
constexpr float kIntroFade = 1.5f - kIntroClearButtons;
constexpr float kIntroHold = 1.5f;
constexpr float kResultWait = 0.5f;

engine::GameObject* objectOf(engine::CanvasGroup* screen) {
  return screen ? &screen->gameObject() : nullptr;
}

}  // namespace

UIManager* UIManager::instance = nullptr;

void UIManager::awake() {
  instance = this;
  if (auto* rect = gameObject().getComponent<engine::RectLayout>()) {
    const engine::UiRect own = rect->rect();
    size = {own.width, own.height};
  }
  layoutSteeringMeter();
}

// --- Screens: active flag, alpha, fades ------------------------------------

std::string UIManager::screenName(const engine::CanvasGroup* group) const {
  const std::pair<engine::CanvasGroup* const*, const char*> names[] = {
      {&gameUI, "game"},   {&skipUI, "skip"}, {&configUI, "config"}, {&pauseUI, "pause"},
      {&loadUI, "load"},   {&endUI, "end"},   {&menuUI, "menu"},     {&creditUI, "credit"},
      {&introUI, "intro"}, {&tutoUI, "tuto"}, {&reviewUI, "review"}, {&consentUI, "consent"},
      {&adUI, "ad"}};
  for (const auto& [field, name] : names)
    if (*field == group) return name;
  return group ? group->gameObject().name() : "";
}

void UIManager::traceScreen(const engine::CanvasGroup* group, const char* event) const {
  if (engine::Trace* trace = scene().services().trace)
    trace->write("screen", {{"screen", screenName(group)}, {"event", event}});
}

void UIManager::setScreenActive(engine::CanvasGroup* group, bool active) {
  engine::GameObject* object = objectOf(group);
  if (!object) return;
  const bool was = object->activeSelf();
  object->setActive(active);
  if (was != active) traceScreen(group, active ? "shown" : "hidden");
}

void UIManager::setAlpha(engine::CanvasGroup* group, float alpha) {
  if (!group) return;
  beginFade(group, alpha);
  fades_[group].ended = true;
  group->alpha = alpha;
}

unsigned UIManager::beginFade(const engine::CanvasGroup* group, float target) {
  LatestFade& latest = fades_[group];
  ++latest.number;
  latest.target = target;
  latest.ended = false;
  return latest.number;
}

bool UIManager::endFade(engine::CanvasGroup* group, unsigned fade) {
  LatestFade& latest = fades_[group];
  if (latest.number == fade) {
    latest.ended = true;
    return true;
  }
  // An earlier fade that outlasted the latest one wrote over it to the end.
  if (latest.ended) group->alpha = latest.target;
  return false;
}

std::function<void()> UIManager::fadeEnd(engine::CanvasGroup* group, float target,
                                         std::function<void()> done) {
  const unsigned fade = beginFade(group, target);
  return [this, group, target, fade, done = std::move(done)] {
    if (!endFade(group, fade)) return;
    if (target == 0.0f) setScreenActive(group, false);
    if (done) done();
  };
}

void UIManager::show(engine::CanvasGroup* group, float seconds, std::function<void()> shown) {
  if (!group) return;
  setScreenActive(group, true);
  scene().tweens().fade(*group, 1.0f, seconds).onComplete(fadeEnd(group, 1.0f, std::move(shown)));
}

void UIManager::hide(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  scene().tweens().fade(*group, 0.0f, seconds).onComplete(fadeEnd(group, 0.0f, {}));
}

void UIManager::showInSequence(engine::TweenSystem::Sequence& sequence, engine::CanvasGroup* group,
                               float seconds, std::function<void()> shown) {
  if (!group) return;
  setScreenActive(group, true);
  sequence.fade(*group, 1.0f, seconds).callback(fadeEnd(group, 1.0f, std::move(shown)));
}

void UIManager::hideInSequence(engine::TweenSystem::Sequence& sequence, engine::CanvasGroup* group,
                               float seconds) {
  if (!group) return;
  sequence.fade(*group, 0.0f, seconds).callback(fadeEnd(group, 0.0f, {}));
}

bool UIManager::isUp(const engine::CanvasGroup* group) const {
  if (!group || !group->gameObject().activeSelf()) return false;
  const auto found = fades_.find(group);
  return found == fades_.end() || found->second.target != 0.0f;
}

void UIManager::select(engine::GameObject* object) {
  if (eventSystem) eventSystem->setSelected(object);
}

void UIManager::rememberOpener(const engine::CanvasGroup* group, engine::GameObject* opener) {
  if (group) openers_[group] = opener;
}

void UIManager::selectOpener(const engine::CanvasGroup* group) {
  const auto found = openers_.find(group);
  if (found == openers_.end()) return;
  engine::GameObject* opener = found->second;
  openers_.erase(found);
  if (opener && opener->activeInHierarchy()) select(opener);
}

// --- The menu side -----------------------------------------------------------

void UIManager::introAnim() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->setAlpha(ui->gameUI, 0.0f);
  ui->setScreenActive(ui->gameUI, false);
  auto& sequence = ui->scene().tweens().sequence();
  // The menu stays up behind the intro, but its buttons go before the
  // intro comes in: its words would otherwise lie over them half-seen.
  if (ui->menuButtons) ui->scene().tweens().fade(*ui->menuButtons, 0.0f, kIntroClearButtons);
  sequence.interval(kIntroClearButtons);
  ui->showInSequence(sequence, ui->introUI, kIntroFade);
  sequence.interval(kIntroHold).callback([] { MapManager::lastLevel(); });
  // Kept for the record; the game never reads it back.
  ui->scene().store().setInt(keys::kIntro, 1);
}

void UIManager::openMenuNoAnim() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->setAlpha(ui->gameUI, 0.0f);
  ui->setScreenActive(ui->gameUI, false);
  ui->enableHardButton();
  engine::CanvasGroup* panel = ui->levelPanelUI;
  ui->setScreenActive(panel, false);
  ui->setAlpha(panel, 0.0f);
  ui->setAlpha(ui->menuUI, 1.0f);
  ui->setAlpha(ui->menuButtons, 1.0f);  // cleared by the last intro
  // The menu is authored active: it is shown here all the same.
  if (ui->menuUI && ui->menuUI->gameObject().activeSelf()) ui->traceScreen(ui->menuUI, "shown");
  ui->setScreenActive(ui->menuUI, true);
  ui->select(ui->menuFirst);
  ui->screen = "menu";
}

void UIManager::openMenu() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->hide(ui->endUI, kQuick);
  ui->hide(ui->pauseUI, kQuick);
  ui->hide(ui->configUI, kQuick);
  // From the pause, the pause's muffle on the volume ends here.
  MusicManager::leavePause();
  MapManager::ReturnToMenu();
  ui->enableHardButton();
  ui->setScreenActive(ui->menuUI, true);
  ui->setAlpha(ui->menuButtons, 1.0f);  // cleared by the last intro
  engine::CanvasGroup* panel = ui->levelPanelUI;
  ui->setScreenActive(panel, false);
  ui->setAlpha(panel, 0.0f);
  ui->show(ui->menuUI, kQuick);
  ui->select(ui->menuFirst);
  ui->screen = "menu";
}

void UIManager::setHardLabel(const char* text) {
  if (!hardButton) return;
  if (auto* label = hardButton->getComponentInChildren<engine::Label>(true)) label->text = text;
}

void UIManager::enableHardButton() {
  styleHardButton(MapManager::hardmodeUnlocked, MapManager::hardmode);
}

void UIManager::styleHardButton(bool unlocked, bool hard) {
  if (!unlocked)
    setHardLabel("Unlocked after lvl 40");
  else
    setHardLabel(hard ? "mode : hard" : "mode : easy");
  // Locked, it is a notice: drawn as one (the layout's disabled look), and
  // neither selected nor pressed.
  if (hardButton)
    if (auto* button = hardButton->getComponent<engine::Button>()) button->interactable = unlocked;
}

void UIManager::switchHardmode() {
  if (!MapManager::hardmodeUnlocked) return;
  MapManager::hardmode = !MapManager::hardmode;
  setHardLabel(MapManager::hardmode ? "mode : hard" : "mode : easy");
}

void UIManager::openLevelSelect() {
  UIManager* ui = instance;
  if (!ui) return;
  if (ui->eventSystem) ui->rememberOpener(ui->levelPanelUI, ui->eventSystem->selected());
  ui->show(ui->levelPanelUI, kQuick);
  LevelSelect::loadLevels();
}

void UIManager::closeLevelSelect() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->hide(ui->levelPanelUI, kQuick);
  ui->selectOpener(ui->levelPanelUI);
}

void UIManager::openConfig() {
  if (eventSystem) rememberOpener(configUI, eventSystem->selected());
  show(configUI, kQuick);
  MusicManager::initUI();
}

void UIManager::closeConfig() {
  hide(configUI, kQuick);
  selectOpener(configUI);
}

void UIManager::openCredit() {
  if (eventSystem) rememberOpener(creditUI, eventSystem->selected());
  show(creditUI, kQuick);
  select(creditFirst);
}

void UIManager::closeCredit() {
  hide(creditUI, kQuick);
  selectOpener(creditUI);
}

void UIManager::rate() {
  // The address is a build setting: it goes to the platform, never the log.
  const auto& openUrl = scene().services().openUrl;
  const bool opened = openUrl && openUrl(storePageUrl());
  if (!opened) engine::Log::info("The store page cannot be opened here");
  if (engine::Trace* trace = scene().services().trace)
    trace->write("review", {{"event", "store page"}, {"opened", opened}});
  Analytics::logReviewed();
}

void UIManager::quit() {
  scene().services().quitRequested = true;
}

// --- Pause, skip, tutorial ---------------------------------------------------

void UIManager::openPause() {
  // Hidden or mid-fade: the play screen is not there to pause from.
  if (!gameUI || gameUI->alpha != 1.0f) return;
  hide(gameUI, kQuick);
  show(pauseUI, kQuick, [this] { select(pauseFirst); });
  openConfig();
  // Closed on their own, the settings that came with the pause hand the
  // selection to the pause's first control.
  rememberOpener(configUI, pauseFirst);
  Car::pauseGame();
  MusicManager::pauseMusic();
}

void UIManager::closePause() {
  closeConfig();
  hide(pauseUI, kQuick);
  show(gameUI, kQuick);
  Car::resumeGame();
  MusicManager::resumeMusic();
}

void UIManager::openReview(std::function<void(ReviewChoice)> answered) {
  if (!reviewUI || reviewAnswer_) {
    // No dialog to show (or one is up already): the request ends unanswered.
    if (answered) answered(ReviewChoice::Close);
    return;
  }
  reviewAnswer_ = std::move(answered);
  if (eventSystem) rememberOpener(reviewUI, eventSystem->selected());
  show(reviewUI, kQuick, [this] { select(reviewFirst); });
}

void UIManager::answerReview(ReviewChoice choice) {
  if (!reviewAnswer_) return;
  std::function<void(ReviewChoice)> answered = std::move(reviewAnswer_);
  reviewAnswer_ = nullptr;
  hide(reviewUI, kQuick);
  selectOpener(reviewUI);
  if (choice == ReviewChoice::Rate) {
    const auto& openUrl = scene().services().openUrl;
    if (!openUrl || !openUrl(storePageUrl())) engine::Log::info("The store page cannot be opened here");
  }
  answered(choice);
}

void UIManager::openSkip() {
  if (!gameUI || gameUI->alpha != 1.0f) return;
  hide(gameUI, kQuick);
  for (engine::GameObject* notice : skipNotices) notice->setActive(false);
  show(skipUI, kQuick);
  Car::pauseGame();
  MusicManager::pauseMusic();
}

void UIManager::showSkipNotice(engine::GameObject* notice, const char* why) {
  for (engine::GameObject* other : skipNotices) other->setActive(other == notice);
  if (engine::Trace* trace = scene().services().trace)
    trace->write("screen", {{"screen", "skip"}, {"event", "notice"}, {"notice", why}});
}

void UIManager::closeSkip() {
  UIManager* ui = instance;
  if (!ui) {
    Car::resumeGame();
    return;
  }
  ui->hide(ui->skipUI, kQuick);
  ui->show(ui->gameUI, kQuick);
  Car::resumeGame();
  MusicManager::resumeMusic();
}

void UIManager::retryCurrentLevel() {
  closeConfig();
  hide(pauseUI, kQuick);
  show(gameUI, kQuick);
  MusicManager::resumeMusic();
  // The new run's start takes the car out of its pause.
  MapManager::retryPaused();
}

void UIManager::openTuto() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->tutoIndex = 0;
  if (!ui->tutoPages.empty() && ui->tutoPages[0]) ui->tutoPages[0]->setActive(true);
  ui->show(ui->tutoUI, kQuick);
  Car::pauseGame();
}

void UIManager::closeTuto() {
  const auto page = static_cast<std::size_t>(tutoIndex);
  if (tutoIndex >= 0 && page < tutoPages.size() && tutoPages[page]) tutoPages[page]->setActive(false);
  hide(tutoUI, kQuick);
  // The menu, the pause or a skip offer behind the tutorial (opened while
  // the first level came in) still holds the car; a pause on its way out
  // (Retry on the first level brings the tutorial back while the pause
  // still fades) no longer does.
  if (!isUp(menuUI) && !isUp(pauseUI) && !isUp(skipUI)) Car::resumeGame();
}

bool UIManager::holdsTheRun() {
  const UIManager* ui = instance;
  return ui && (ui->isUp(ui->pauseUI) || ui->isUp(ui->skipUI) || ui->isUp(ui->tutoUI));
}

// --- Between levels ----------------------------------------------------------

void UIManager::toLoad(const std::string& dc, const std::string& level) {
  UIManager* ui = instance;
  if (!ui) return;
  const auto& levels = MapManager::getLevels();
  const bool last = MapManager::getCurrentLevelIndex() == static_cast<int>(levels.size()) - 1;
  ui->showResult(dc, level, last, last);
}

void UIManager::toEndScreen(const std::string& dc, const std::string& level) {
  if (instance) instance->showResult(dc, level, true, false);
}

void UIManager::showResult(const std::string& dc, const std::string& level, bool lastLevel, bool unlocks) {
  auto& sequence = scene().tweens().sequence();
  hideInSequence(sequence, gameUI, kLevelFade);
  sequence.interval(kResultWait);
  if (lastLevel) {
    if (unlocks) {
      scene().store().setInt(keys::kHardUnlocked, 1);
      MapManager::hardmodeUnlocked = true;
    }
    if (endUI) {
      // The normal-mode message says hard mode is open: after a skip that
      // holds only if an earlier win opened it.
      const bool locked = endSkipped && !MapManager::hardmode && !MapManager::hardmodeUnlocked;
      if (endNormal) endNormal->setActive(!MapManager::hardmode && !locked);
      if (endHard) endHard->setActive(MapManager::hardmode);
      if (endSkipped) endSkipped->setActive(locked);
      showInSequence(sequence, endUI, kLevelFade);
    }
    screen = "end";
  } else {
    showInSequence(sequence, loadUI, kLevelFade, [this] { select(loadFirst); });
    screen = "loading";
  }
  if (datacubes) datacubes->text = dc;
  if (levelName) levelName->text = PlayScreenInfo::shownName(level, MapManager::hardmode);
}

void UIManager::toGame() {
  UIManager* ui = instance;
  if (!ui) return;
  auto& sequence = ui->scene().tweens().sequence();
  for (engine::CanvasGroup* leaving : {ui->introUI, ui->menuUI, ui->loadUI})
    if (leaving && leaving->gameObject().activeSelf()) ui->hideInSequence(sequence, leaving, kLevelFade);
  ui->showInSequence(sequence, ui->gameUI, kLevelFade);
  ui->screen = "game";
}

}  // namespace game
