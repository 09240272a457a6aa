// The screen manager: switches the screens on and off and fades them by
// their canvas groups, fills the hard-mode button's label, moves the UI
// selection, and drives the steering meter from the car's steering. The
// screens themselves are authored (assets/ui, wired by game/scenes/
// MainScreens); the level flow and the car reach the manager through its
// class-wide operations, the screens' controls through the rest.
//
// Show a screen = make it active at once and fade its alpha to 1; hide it =
// fade to 0 and make it inactive when that fade ends. Nothing cancels a
// running fade, but the latest show or hide of a screen decides its state:
// an earlier fade that ends after it neither switches the screen off nor
// runs its completion, and leaves the alpha where the latest one put it. A
// button pressed while its screen still fades in (Resume right after
// Pause) therefore cannot take the play screen away for good.
//
// UIManager is written in two files: UIManager.cpp holds the screens and
// their fades; UIManagerMeter.cpp the steering meter, the back action and
// which screens take input.
#pragma once

#include "engine/input/InputEvent.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Gradient.h"
#include "game/services/LocalReviewService.h"

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Label;
class RectLayout;
class UiEventSystem;
class UiImage;
}  // namespace engine

namespace game {

class UIManager : public engine::Component {
 public:
  static UIManager* instance;

  glm::vec2 size{0.0f};  // the manager's own layout rectangle, read when it wakes

  // Authored: the screens.
  engine::CanvasGroup* gameUI = nullptr;    // play screen
  engine::CanvasGroup* skipUI = nullptr;    // the offer to skip the level
  engine::CanvasGroup* reviewUI = nullptr;  // the review dialog, in front of every screen
  engine::GameObject* reviewFirst = nullptr;
  engine::CanvasGroup* configUI = nullptr;  // settings
  engine::CanvasGroup* pauseUI = nullptr;
  engine::CanvasGroup* loadUI = nullptr;  // between levels
  engine::CanvasGroup* endUI = nullptr;   // after the last level
  engine::CanvasGroup* menuUI = nullptr;
  engine::CanvasGroup* creditUI = nullptr;
  engine::CanvasGroup* introUI = nullptr;
  engine::CanvasGroup* tutoUI = nullptr;
  // The ad layer's own, over every other screen (game/ui/AdScreen): the
  // consent dialog and the full-screen test ad. `adBack` is what a back
  // press does on the ad (closes it).
  engine::CanvasGroup* consentUI = nullptr;
  engine::CanvasGroup* adUI = nullptr;
  std::function<void()> adBack;
  // The parts of the screens that the operations reach into, handed over by
  // the screens' builder (each by its id in the layout file).
  engine::CanvasGroup* levelPanelUI = nullptr;  // the level list, inside the menu
  engine::GameObject* endNormal = nullptr;      // the end screen's message in normal mode
  engine::GameObject* endHard = nullptr;        // and in hard mode
  std::vector<engine::GameObject*> tutoPages;   // the tutorial's pages; tutoIndex picks one

  engine::Label* datacubes = nullptr;  // the loading screen's cube count
  engine::Label* levelName = nullptr;  // and the level's name
  engine::GameObject* pauseFirst = nullptr;
  engine::GameObject* loadFirst = nullptr;
  engine::GameObject* menuFirst = nullptr;
  engine::GameObject* creditFirst = nullptr;
  engine::GameObject* hardButton = nullptr;  // a label on it or a child shows the mode
  // The end screen's message after a skip of the last level while hard
  // mode is still locked: the skip opens nothing.
  engine::GameObject* endSkipped = nullptr;
  // The skip offer's lines that say why "Watch ad" showed nothing (no ad
  // ready yet, none to come, ads refused); all hidden when the offer opens.
  std::vector<engine::GameObject*> skipNotices;
  float maxLandscape = 0.15f;  // steering meter half-width, share of the UI width
  float maxPortrait = 0.35f;
  engine::RectLayout* meterBorder = nullptr;
  engine::RectLayout* negativeMeter = nullptr;
  engine::RectLayout* negativeMask = nullptr;
  engine::RectLayout* positiveMeter = nullptr;
  engine::RectLayout* positiveMask = nullptr;
  engine::Gradient SteeringGradient;
  engine::UiImage* barMeter = nullptr;
  engine::RectLayout* cursorMeter = nullptr;
  int tutoIndex = 0;

  // Authored, beyond the screens: who holds the UI selection, and the
  // menu's own controls (a group), which give way to the level list.
  engine::UiEventSystem* eventSystem = nullptr;
  engine::CanvasGroup* menuButtons = nullptr;
  // The menu's Quit; null where the game cannot close itself (a page).
  engine::GameObject* quitButton = nullptr;

  // The screen the level flow last brought up: "none", "menu", "game",
  // "loading" or "end", for tools and tests that follow the flow.
  std::string screen = "none";

  static void introAnim();
  static void openMenuNoAnim();
  static void openMenu();
  void enableHardButton();
  // The hard-mode button's label and whether it can be pressed, for these
  // flags (enableHardButton passes the level flow's).
  void styleHardButton(bool unlocked, bool hard);
  static void openLevelSelect();
  static void closeLevelSelect();
  // A level was won: the loading screen, or after the last level the end
  // screen (and hard mode unlocked), with the cubes taken ("3/5") and the
  // level's name.
  static void toLoad(const std::string& dc, const std::string& level);
  // The last level skipped: the end screen as after a win, unlocking nothing
  // (and saying so while hard mode is locked).
  static void toEndScreen(const std::string& dc, const std::string& level);
  static void toGame();
  static float getMax();
  // Shows steering d (-1 full left .. +1 full right) on the meter; the
  // manager's own update calls it every frame with the car's steering.
  static void setSteering(float d);
  // The review layer's dialog: rate (opens the store page), not now, close;
  // `answered` hears the player's choice once.
  void openReview(std::function<void(ReviewChoice)> answered);
  void answerReview(ReviewChoice choice);
  void openSkip();
  static void closeSkip();
  // Brings up `notice`, one of skipNotices, in place of any other; `why`
  // names it in the trace.
  void showSkipNotice(engine::GameObject* notice, const char* why);
  void openPause();
  void closePause();
  void openConfig();
  void closeConfig();
  void openCredit();
  void closeCredit();
  static void openTuto();
  void closeTuto();
  // The pause, the skip offer or the tutorial is up: a run that starts now
  // starts paused under it.
  static bool holdsTheRun();
  void retryCurrentLevel();
  void switchHardmode();
  void rate();
  // The menu's Quit: the run ends after this frame, as when the window is
  // closed (the saves are written as they are made; the store closes with
  // the run).
  void quit();

  // Escape, the pad's B or Start: pauses while driving, else closes the
  // screen in front (what a back press means on it); in the bare menu it
  // moves the selection to Quit, which Enter then confirms.
  void back();
  // The play screen's key for the skip offer (Tab, the pad's Y); true when
  // it took the event.
  bool shortcut(const engine::InputEvent& event);
  // Sizes the frame and the two halves of the steering meter from the width
  // of `size`; done once when the manager wakes.
  void layoutSteeringMeter();
  // Active, and not on its way out.
  bool isUp(const engine::CanvasGroup* screen) const;
  // The ad layer's screens come and go at once, without a fade; the
  // selection goes to `first` and back to where it was when the screen goes.
  void showOverlay(engine::CanvasGroup* screen, engine::GameObject* first);
  void hideOverlay(engine::CanvasGroup* screen);

 protected:
  void awake() override;
  void update(float deltaTime) override;
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }

 private:
  void show(engine::CanvasGroup* screen, float seconds, std::function<void()> shown = {});
  void hide(engine::CanvasGroup* screen, float seconds);
  // The same as items of a tween sequence, which begin when their turn comes.
  void showInSequence(engine::TweenSystem::Sequence& sequence, engine::CanvasGroup* screen, float seconds,
                      std::function<void()> shown = {});
  void hideInSequence(engine::TweenSystem::Sequence& sequence, engine::CanvasGroup* screen, float seconds);
  // A fade of `screen` towards `target` begins to count as its latest;
  // returns the fade's number.
  unsigned beginFade(const engine::CanvasGroup* screen, float target);
  // What the fade numbered `fade` does when it ends: true when it is still
  // the latest; an earlier one puts the alpha back where the latest left it.
  bool endFade(engine::CanvasGroup* screen, unsigned fade);
  // The end of fade `fade` towards `target`: for a hide, the screen goes
  // off; then `done`. Nothing of it when a later fade has begun.
  std::function<void()> fadeEnd(engine::CanvasGroup* screen, float target, std::function<void()> done);
  void setScreenActive(engine::CanvasGroup* screen, bool active);
  void setAlpha(engine::CanvasGroup* screen, float alpha);
  void select(engine::GameObject* object);
  // Closing a screen gives the selection back to the control that opened
  // it, so the next Enter does not press whatever comes first behind it.
  void rememberOpener(const engine::CanvasGroup* screen, engine::GameObject* opener);
  void selectOpener(const engine::CanvasGroup* screen);
  void showResult(const std::string& dc, const std::string& level, bool lastLevel, bool unlocks);
  void setHardLabel(const char* text);
  void traceScreen(const engine::CanvasGroup* screen, const char* event) const;
  std::string screenName(const engine::CanvasGroup* screen) const;
  // Back to front, as they are drawn.
  // Back to front; every frame asks, so no list is made for it.
  std::array<engine::CanvasGroup*, 13> screensInOrder() const;
  void updateFocus();

  // Each screen's latest fade: its number, where it goes, whether it ended.
  struct LatestFade {
    unsigned number = 0;
    float target = 1.0f;
    bool ended = true;
  };
  std::map<const engine::CanvasGroup*, LatestFade> fades_;
  std::map<const engine::CanvasGroup*, engine::GameObject*> openers_;
  std::function<void(ReviewChoice)> reviewAnswer_;
  // The screen in front as the trace last gave it ("front" lines).
  const engine::CanvasGroup* tracedFront_ = nullptr;
};

}  // namespace game
