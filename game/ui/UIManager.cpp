#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/ChildOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiEventSystem.h"
#include "game/audio/MusicManager.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PlayScreenInfo.h"
#include "game/vehicle/Car.h"

// The app's package identifier in the store, a build setting.
#ifndef NEON_PACKAGE_ID
#define NEON_PACKAGE_ID "com.neonroad.game"
#endif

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
  if (menuUI)
    if (engine::GameObject* panel = engine::childAt(menuUI->gameObject(), 2, "the level list panel"))
      levelPanel_ = panel->getComponent<engine::CanvasGroup>();
}

// --- Screens: active flag, alpha, fades ------------------------------------

std::string UIManager::screenName(const engine::CanvasGroup* group) const {
  const std::pair<engine::CanvasGroup* const*, const char*> names[] = {
      {&gameUI, "game"}, {&skipUI, "skip"}, {&configUI, "config"}, {&pauseUI, "pause"}, {&loadUI, "load"},
      {&endUI, "end"},   {&menuUI, "menu"}, {&creditUI, "credit"}, {&introUI, "intro"}, {&tutoUI, "tuto"}};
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
  group->alpha = alpha;
  target_[group] = alpha;
}

void UIManager::show(engine::CanvasGroup* group, float seconds, std::function<void()> shown) {
  if (!group) return;
  setScreenActive(group, true);
  target_[group] = 1.0f;
  auto& fade = scene().tweens().fade(*group, 1.0f, seconds);
  if (shown) fade.onComplete(std::move(shown));
}

void UIManager::hide(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  target_[group] = 0.0f;
  scene().tweens().fade(*group, 0.0f, seconds).onComplete([this, group] { setScreenActive(group, false); });
}

bool UIManager::isUp(const engine::CanvasGroup* group) const {
  if (!group || !group->gameObject().activeSelf()) return false;
  const auto found = target_.find(group);
  return found == target_.end() || found->second != 0.0f;
}

void UIManager::select(engine::GameObject* object) {
  if (eventSystem) eventSystem->setSelected(object);
}

// --- The menu side -----------------------------------------------------------

void UIManager::introAnim() {
  UIManager* ui = instance;
  if (!ui) return;
  ui->setAlpha(ui->gameUI, 0.0f);
  ui->setScreenActive(ui->gameUI, false);
  auto& sequence = ui->scene().tweens().sequence();
  ui->setScreenActive(ui->introUI, true);
  // The menu stays up behind the intro, but its buttons go before the
  // intro comes in: its words would otherwise lie over them half-seen.
  if (ui->menuButtons) ui->scene().tweens().fade(*ui->menuButtons, 0.0f, kIntroClearButtons);
  sequence.interval(kIntroClearButtons);
  if (ui->introUI) {
    ui->target_[ui->introUI] = 1.0f;
    sequence.fade(*ui->introUI, 1.0f, kIntroFade);
  }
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
  engine::CanvasGroup* panel = ui->levelPanel();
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
  engine::CanvasGroup* panel = ui->levelPanel();
  ui->setScreenActive(panel, false);
  ui->setAlpha(panel, 0.0f);
  if (ui->menuUI) {
    ui->target_[ui->menuUI] = 1.0f;
    ui->scene().tweens().fade(*ui->menuUI, 1.0f, kQuick);
  }
  ui->select(ui->menuFirst);
  ui->screen = "menu";
}

void UIManager::setHardLabel(const char* text) {
  if (!hardButton) return;
  if (auto* label = hardButton->getComponentInChildren<engine::Label>(true)) label->text = text;
}

void UIManager::enableHardButton() {
  if (!MapManager::hardmodeUnlocked)
    setHardLabel("Unlocked after lvl 40");
  else
    setHardLabel(MapManager::hardmode ? "mode : hard" : "mode : easy");
}

void UIManager::switchHardmode() {
  if (!MapManager::hardmodeUnlocked) return;
  MapManager::hardmode = !MapManager::hardmode;
  setHardLabel(MapManager::hardmode ? "mode : hard" : "mode : easy");
}

void UIManager::openLevelSelect() {
  UIManager* ui = instance;
  if (!ui) return;
  engine::CanvasGroup* panel = ui->levelPanel();
  if (panel) {
    ui->setScreenActive(panel, true);
    ui->target_[panel] = 1.0f;
    ui->scene().tweens().fade(*panel, 1.0f, kQuick);
  }
  LevelSelect::loadLevels();
}

void UIManager::closeLevelSelect() {
  if (instance) instance->hide(instance->levelPanel(), kQuick);
}

void UIManager::openConfig() {
  show(configUI, kQuick);
  MusicManager::initUI();
}

void UIManager::closeConfig() {
  hide(configUI, kQuick);
}

void UIManager::openCredit() {
  show(creditUI, kQuick);
  select(creditFirst);
}

void UIManager::closeCredit() {
  hide(creditUI, kQuick);
}

void UIManager::rate() {
  // The platform has no way to open a link yet: the page is named in the log
  // for whoever wants to go there.
  engine::Log::info(std::string("Store page: market://details?id=") + NEON_PACKAGE_ID);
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

void UIManager::openSkip() {
  if (!gameUI || gameUI->alpha != 1.0f) return;
  hide(gameUI, kQuick);
  show(skipUI, kQuick);
  Car::pauseGame();
  MusicManager::pauseMusic();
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
  ui->setScreenActive(ui->tutoUI, true);
  if (ui->tutoUI) {
    if (engine::GameObject* page = engine::childAt(ui->tutoUI->gameObject(), 0, "tutorial page 0"))
      page->setActive(true);
    ui->target_[ui->tutoUI] = 1.0f;
    ui->scene().tweens().fade(*ui->tutoUI, 1.0f, kQuick);
  }
  Car::pauseGame();
}

void UIManager::closeTuto() {
  if (tutoUI) {
    if (engine::GameObject* page = engine::childAt(tutoUI->gameObject(), static_cast<std::size_t>(tutoIndex),
                                                   "the tutorial page on show"))
      page->setActive(false);
  }
  hide(tutoUI, kQuick);
  const bool menuActive = menuUI && menuUI->gameObject().activeSelf();
  const bool pauseActive = pauseUI && pauseUI->gameObject().activeSelf();
  if (!menuActive && !pauseActive) Car::resumeGame();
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
  if (gameUI) {
    target_[gameUI] = 0.0f;
    sequence.fade(*gameUI, 0.0f, kLevelFade);
  }
  sequence.callback([this] { setScreenActive(gameUI, false); }).interval(kResultWait);
  if (lastLevel) {
    if (unlocks) {
      scene().store().setInt(keys::kHardUnlocked, 1);
      MapManager::hardmodeUnlocked = true;
    }
    if (endUI) {
      if (engine::GameObject* normal = engine::childAt(endUI->gameObject(), 0, "the normal-mode end message"))
        normal->setActive(!MapManager::hardmode);
      if (engine::GameObject* hard = engine::childAt(endUI->gameObject(), 1, "the hard-mode end message"))
        hard->setActive(MapManager::hardmode);
      setScreenActive(endUI, true);
      target_[endUI] = 1.0f;
      sequence.fade(*endUI, 1.0f, kLevelFade);
    }
    screen = "end";
  } else {
    if (loadUI) {
      setScreenActive(loadUI, true);
      target_[loadUI] = 1.0f;
      sequence.fade(*loadUI, 1.0f, kLevelFade).callback([this] { select(loadFirst); });
    }
    screen = "loading";
  }
  if (datacubes) datacubes->text = dc;
  if (levelName) levelName->text = PlayScreenInfo::shownName(level, MapManager::hardmode);
}

void UIManager::toGame() {
  UIManager* ui = instance;
  if (!ui) return;
  auto& sequence = ui->scene().tweens().sequence();
  for (engine::CanvasGroup* leaving : {ui->introUI, ui->menuUI, ui->loadUI}) {
    if (!leaving || !leaving->gameObject().activeSelf()) continue;
    ui->target_[leaving] = 0.0f;
    sequence.fade(*leaving, 0.0f, kLevelFade).callback([ui, leaving] {
      ui->setScreenActive(leaving, false);
    });
  }
  ui->setScreenActive(ui->gameUI, true);
  if (ui->gameUI) {
    ui->target_[ui->gameUI] = 1.0f;
    sequence.fade(*ui->gameUI, 1.0f, kLevelFade);
  }
  ui->screen = "game";
}

}  // namespace game
