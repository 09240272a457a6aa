// UIManager: the steering meter, the back action, the play screen's skip key
// and which screens take input.
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiImage.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"

#include <array>

#include <cmath>

namespace game {
namespace {

constexpr float kBarHeight = 40.0f;

}  // namespace

// --- Steering meter ------------------------------------------------------------

float UIManager::getMax() {
  UIManager* ui = instance;
  if (!ui) return 0.0f;
  const engine::Screen& screen = ui->scene().services().screen;
  const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  return aspect > 1.0f ? ui->maxLandscape : ui->maxPortrait;
}

void UIManager::layoutSteeringMeter() {
  const float half = size.x * getMax();
  if (meterBorder) meterBorder->setWidth(half * 2.0f);
  if (negativeMeter) negativeMeter->setWidth(half);
  if (positiveMeter) positiveMeter->setWidth(half);
  if (barMeter)
    if (auto* bar = barMeter->gameObject().getComponent<engine::RectLayout>())
      bar->setSize({half, kBarHeight});
}

void UIManager::setSteering(float d) {
  UIManager* ui = instance;
  if (!ui) return;
  if (ui->barMeter) {
    if (auto* bar = ui->barMeter->gameObject().getComponent<engine::RectLayout>()) bar->setScale({d, 1.0f});
    ui->barMeter->color = ui->SteeringGradient.evaluate(std::fabs(d));
  }
  if (ui->cursorMeter) ui->cursorMeter->setAnchoredPosition({ui->size.x * getMax() * d, 0.0f});
}

// --- Back and the skip key -------------------------------------------------------

// Only a screen that has finished coming in is closed: a second press while
// it still fades in would leave the fades of both ways running (nothing
// cancels them) and could end with no screen up at all.
void UIManager::back() {
  const auto shown = [this](const engine::CanvasGroup* group) { return isUp(group) && group->alpha == 1.0f; };
  if (isUp(adUI)) {
    if (adBack) adBack();
  } else if (isUp(consentUI)) {
    // The dialog wants an answer; its two buttons give one.
  } else if (isUp(reviewUI)) {
    if (shown(reviewUI)) answerReview(ReviewChoice::Close);
  } else if (isUp(tutoUI)) {
    if (shown(tutoUI)) closeTuto();
  } else if (isUp(endUI)) {
    if (shown(endUI)) openMenu();
  } else if (isUp(loadUI) || isUp(introUI)) {
    // The way on from here is the screen's own control (or the intro's end).
  } else if (isUp(skipUI)) {
    if (shown(skipUI)) closeSkip();
  } else if (isUp(pauseUI)) {
    if (shown(pauseUI)) closePause();  // with the settings beside it
  } else if (isUp(configUI)) {
    if (shown(configUI)) closeConfig();
  } else if (isUp(creditUI)) {
    if (shown(creditUI)) closeCredit();
  } else if (isUp(menuUI)) {
    if (isUp(levelPanelUI)) {
      if (shown(levelPanelUI)) closeLevelSelect();
    } else if (quitButton && quitButton->activeInHierarchy()) {
      select(quitButton);
    }
  } else if (isUp(gameUI)) {
    openPause();
  }
}

bool UIManager::shortcut(const engine::InputEvent& event) {
  const auto* key = std::get_if<engine::KeyDown>(&event);
  const auto* button = std::get_if<engine::GamepadButtonDown>(&event);
  const bool skipKey =
      (key && key->key == engine::Key::Tab) || (button && button->button == engine::GamepadButton::North);
  if (!skipKey || !isUp(gameUI)) return false;
  for (engine::CanvasGroup* group : screensInOrder())
    if (group != gameUI && isUp(group)) return false;
  openSkip();
  return true;
}

// --- Which screens take input ----------------------------------------------------

std::array<engine::CanvasGroup*, 13> UIManager::screensInOrder() const {
  return {gameUI, menuUI, introUI, creditUI, configUI,  pauseUI, skipUI,
          loadUI, endUI,  tutoUI,  reviewUI, consentUI, adUI};
}

void UIManager::showOverlay(engine::CanvasGroup* group, engine::GameObject* first) {
  if (!group) return;
  rememberOpener(group, eventSystem ? eventSystem->selected() : nullptr);
  setScreenActive(group, true);
  setAlpha(group, 1.0f);
  updateFocus();
  select(first);
}

void UIManager::hideOverlay(engine::CanvasGroup* group) {
  if (!group) return;
  setAlpha(group, 0.0f);
  setScreenActive(group, false);
  updateFocus();
  selectOpener(group);
}

// Only the screen in front takes input (the pause screen and the settings
// beside it count as one), so the keys and the pad never reach a control
// behind it; inside the menu the level list takes it from the menu's own
// buttons.
void UIManager::updateFocus() {
  const auto screens = screensInOrder();
  const engine::CanvasGroup* front = nullptr;
  for (const engine::CanvasGroup* group : screens)
    if (isUp(group)) front = group;
  const bool pauseWithSettings = front == pauseUI || front == configUI;
  for (engine::CanvasGroup* group : screens) {
    if (!group) continue;
    const bool together = pauseWithSettings && (group == pauseUI || group == configUI);
    group->interactable = group == front || together;
  }
  if (menuButtons) menuButtons->interactable = !isUp(levelPanelUI);
  if (front != tracedFront_) {
    tracedFront_ = front;
    if (engine::Trace* trace = scene().services().trace)
      trace->write("front",
                   {{"screen", front ? engine::TraceValue(screenName(front)) : engine::TraceValue()}});
  }
}

// The meter shows the car's own steering, read here every frame (the car
// updates before the screens, so this is the same frame's value), also
// while the car is paused.
void UIManager::update(float) {
  if (const Car* car = Car::instance) setSteering(car->steering);
  updateFocus();
}

}  // namespace game
