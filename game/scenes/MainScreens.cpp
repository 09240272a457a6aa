/*
 * Loads the screens' layout files under one UI root, sets each control's handler and hands the
 * loaded panels to the components that drive them. ScreensBuild works in steps: start() makes the
 * root and its components, slice() then loads one file per call, and wire() runs after the last
 * file, because it picks the layouts by position. buildScreens runs the same steps in one loop.
 * The handlers hold plain references to components on the root and to the music manager, so those
 * must live as long as the controls can fire.
 */
#include "game/scenes/MainScreens.h"

#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "game/audio/MusicManager.h"
#include "game/level/MapManager.h"
#include "game/level/SaveKeys.h"
#include "game/services/Ads.h"
#include "game/ui/AdScreen.h"
#include "game/ui/LevelButton.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PlayScreenInfo.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/TutorialDevice.h"
#include "game/ui/UIManager.h"

#include <functional>
#include <memory>
#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::UiLayout;

// Back to front: what is drawn later covers what came before.
constexpr const char* kScreenFiles[] = {"play",   "menu",   "intro",   "credits", "settings",
                                        "pause",  "skip",   "loading", "end",     "tutorial",
                                        "review", "banner", "consent", "ad"};

const char* eventName(engine::UiControlEvent::Kind kind) {
  switch (kind) {
    case engine::UiControlEvent::Kind::Pressed:
      return "pressed";
    case engine::UiControlEvent::Kind::ValueChanged:
      return "changed";
    case engine::UiControlEvent::Kind::Submitted:
      return "submitted";
    case engine::UiControlEvent::Kind::Cancelled:
      return "cancelled";
  }
  // Reached only by a kind that has no case above; leaving out a default lets the compiler warn
  // when a kind is added.
  return "pressed";
}

// Every press and value change the player makes: a blip to hear, and a line
// in the trace. A slider dragged along blips once, not at every step.
void observeControls(engine::Scene& scene, engine::UiEventSystem& events, engine::AudioSource& blip) {
  // The observer keeps references, so the scene and the blip must outlive it; start() puts the
  // blip on the same root object as the event system. The trace is looked up at each event, not
  // once here.
  events.observer = [&scene, &blip](const engine::UiControlEvent& event) {
    const bool changed = event.kind == engine::UiControlEvent::Kind::ValueChanged;
    // A cancel is silent. A value change is silent only while the blip still sounds, whereas a
    // press or submit calls play() regardless.
    if (event.kind != engine::UiControlEvent::Kind::Cancelled && !(changed && blip.isPlaying())) blip.play();
    engine::Trace* trace = scene.services().trace;
    if (!trace) return;
    // An event without a control still gets its control field, with an empty value. A press on the
    // third entry of the level list, sibling index 2, is written with event "pressed" and level 3.
    engine::TraceFields fields{
        {"control", event.control ? engine::TraceValue(event.control->name()) : engine::TraceValue()},
        {"event", eventName(event.kind)}};
    if (event.kind == engine::UiControlEvent::Kind::ValueChanged) fields.emplace_back("value", event.value);
    // The level list's entries share one name; the level tells them apart.
    if (const auto* entry = event.control ? event.control->getComponent<LevelButton>() : nullptr)
      fields.emplace_back("level", static_cast<int>(entry->siblingIndex()) + 1);
    trace->write("ui", fields);
  };
}

// The new action replaces any earlier one, so an id wired twice keeps just the last.
void onClick(UiLayout& layout, const char* id, std::function<void()> action) {
  layout.require<engine::Button>(id).onClick = std::move(action);
}

// The pointer is taken from a reference, so callers need no null check; the component stays owned
// by its object.
engine::RectLayout* rect(UiLayout& layout, const char* id) {
  return &layout.require<engine::RectLayout>(id);
}

void wirePlay(UiLayout& play, UIManager& ui) {
  // Set first, because the level name and cube labels are attached to this panel's object further
  // down.
  ui.gameUI = &play.require<engine::CanvasGroup>("gameUI");
  onClick(play, "pauseButton", [&ui] { ui.openPause(); });
  onClick(play, "skipButton", [&ui] { ui.openSkip(); });
  ui.meterBorder = rect(play, "meterBorder");
  ui.negativeMeter = rect(play, "negativeMeter");
  ui.negativeMask = rect(play, "negativeMask");
  ui.positiveMeter = rect(play, "positiveMeter");
  ui.positiveMask = rect(play, "positiveMask");
  ui.cursorMeter = rect(play, "cursorMeter");
  ui.barMeter = &play.require<engine::UiImage>("barMeter");
  ui.SteeringGradient = play.gradient("steering");
  // Sits on the play panel itself, so it is active and inactive together with it.
  auto& info = ui.gameUI->gameObject().addComponent<PlayScreenInfo>();
  info.levelName = &play.require<engine::Label>("playLevelName");
  info.cubes = &play.require<engine::Label>("playCubes");
}

// Takes the shared pointer, not a plain reference as the other wiring functions do, because the
// level list's entry function has to keep the layout alive.
void wireMenu(const std::shared_ptr<UiLayout>& menu, UIManager& ui, bool quitButton) {
  ui.menuUI = &menu->require<engine::CanvasGroup>("menuUI");
  ui.menuFirst = menu->object("menuPlay");
  ui.hardButton = menu->object("hardButton");
  // This group is optional: a menu file without it leaves ui.menuButtons as it was.
  if (GameObject* buttons = menu->controls().find("menuButtons"))
    ui.menuButtons = buttons->getComponent<engine::CanvasGroup>();
  onClick(*menu, "menuPlay", [] { UIManager::introAnim(); });
  onClick(*menu, "menuLevels", [] { UIManager::openLevelSelect(); });
  onClick(*menu, "menuSettings", [&ui] { ui.openConfig(); });
  onClick(*menu, "menuCredits", [&ui] { ui.openCredit(); });
  onClick(*menu, "hardButton", [&ui] { ui.switchHardmode(); });
  onClick(*menu, "menuRate", [&ui] { ui.rate(); });
  // Where the game cannot close itself, no Quit is offered.
  if (quitButton) {
    ui.quitButton = menu->object("menuQuit");
    onClick(*menu, "menuQuit", [&ui] { ui.quit(); });
  } else if (GameObject* quit = menu->controls().find("menuQuit")) {
    // Here ui.quitButton stays unset and the button gets no handler; a file that has no such
    // button is fine too.
    quit->setActive(false);
  }
  if (GameObject* panel = menu->object("levelPanel"))
    ui.levelPanelUI = panel->getComponent<engine::CanvasGroup>();
  onClick(*menu, "levelPanelClose", [] { UIManager::closeLevelSelect(); });

  // Keep this part last: a menu without a level list returns here, and wiring placed after it
  // would be skipped.
  GameObject* list = menu->object("levelList");
  if (!list) return;
  auto& select = list->addComponent<LevelSelect>();
  // The entry template of the menu's file, one copy per level; the template
  // carries its LevelButton. The function keeps the file's templates for as
  // long as the list lives.
  select.prefabs = [menu](GameObject& container) -> GameObject* {
    return menu->instantiate("levelEntry", container).root;
  };
}

void wireSettings(UiLayout& settings, UIManager& ui, MusicManager& music) {
  // The one settings panel serves both the main menu and the pause screen, whose buttons call the
  // same openConfig().
  ui.configUI = &settings.require<engine::CanvasGroup>("configUI");
  onClick(settings, "settingsClose", [&ui] { ui.closeConfig(); });
  onClick(settings, "settingsAdChoices", [] { Ads::reopenConsent(); });
  // The music manager gets the controls themselves as well as their changes. No slider position or
  // toggle state is set here.
  music.masterSlider = &settings.require<engine::Slider>("masterSlider");
  music.masterSlider->onValueChanged = [&music](float value) { music.setMaster(value); };
  music.musicSlider = &settings.require<engine::Slider>("musicSlider");
  music.musicSlider->onValueChanged = [&music](float value) { music.setMusic(value); };
  music.vhsSFX = &settings.require<engine::Toggle>("vhsToggle");
  music.vhsSFX->onValueChanged = [&music](bool value) { music.setVHS(value); };
}

void wirePause(UiLayout& pause, UIManager& ui) {
  ui.pauseUI = &pause.require<engine::CanvasGroup>("pauseUI");
  ui.pauseFirst = pause.object("pauseResume");
  onClick(pause, "pauseResume", [&ui] { ui.closePause(); });
  onClick(pause, "pauseRetry", [&ui] { ui.retryCurrentLevel(); });
  onClick(pause, "pauseMenu", [] { UIManager::openMenu(); });
  onClick(pause, "pauseSettings", [&ui] { ui.openConfig(); });
}

// All three buttons end in answerReview() and differ only in the choice they pass.
void wireReview(UiLayout& review, UIManager& ui) {
  ui.reviewUI = &review.require<engine::CanvasGroup>("reviewUI");
  ui.reviewFirst = review.object("reviewRate");
  onClick(review, "reviewRate", [&ui] { ui.answerReview(ReviewChoice::Rate); });
  onClick(review, "reviewDecline", [&ui] { ui.answerReview(ReviewChoice::Decline); });
  onClick(review, "reviewClose", [&ui] { ui.answerReview(ReviewChoice::Close); });
}

void wireSkip(UiLayout& skip, UIManager& ui) {
  ui.skipUI = &skip.require<engine::CanvasGroup>("skipUI");
  // The three notices are looked up once and captured by value, so a press needs no search of the
  // layout.
  GameObject* notReady = skip.object("skipNotReady");
  GameObject* noAd = skip.object("skipNoAd");
  GameObject* adsOff = skip.object("skipAdsOff");
  for (GameObject* notice : {notReady, noAd, adsOff})
    if (notice) ui.skipNotices.push_back(notice);
  // With no ad to show the offer stays up, and says why.
  onClick(skip, "skipAccept", [&ui, notReady, noAd, adsOff] {
    // Read before skipLevel(), so the notice tells how things stood at the press even if that call
    // changes the readiness.
    const Ads::RewardedReadiness readiness = Ads::rewardedReadiness();
    if (MapManager::instance) MapManager::instance->skipLevel();
    switch (readiness) {
      // With an ad ready there is nothing to explain, so no notice is shown.
      case Ads::RewardedReadiness::Ready:
        return;
      case Ads::RewardedReadiness::Loading:
        ui.showSkipNotice(notReady, "not ready");
        return;
      case Ads::RewardedReadiness::None:
        ui.showSkipNotice(noAd, "no ad");
        return;
      case Ads::RewardedReadiness::Off:
        ui.showSkipNotice(adsOff, "ads off");
        return;
    }
  });
  onClick(skip, "skipDecline", [] { UIManager::closeSkip(); });
}

void wireLoading(UiLayout& loading, UIManager& ui) {
  ui.loadUI = &loading.require<engine::CanvasGroup>("loadUI");
  ui.datacubes = &loading.require<engine::Label>("loadCubes");
  ui.levelName = &loading.require<engine::Label>("loadLevelName");
  ui.loadFirst = loading.object("loadNext");
  // The level manager is looked up at the press, not at wiring time, so it need not exist yet when
  // the screens are built; without one the press does nothing.
  onClick(loading, "loadNext", [] {
    if (MapManager::instance) MapManager::instance->nextLevel();
  });
  onClick(loading, "loadRetry", [] { MapManager::retry(); });
}

void wireEnd(UiLayout& end, UIManager& ui) {
  ui.endUI = &end.require<engine::CanvasGroup>("endUI");
  ui.endNormal = end.object("endNormal");
  ui.endHard = end.object("endHard");
  ui.endSkipped = end.object("endSkipped");
  // The fanfare sounds each time the end screen comes up.
  auto& fanfare = ui.endUI->gameObject().addComponent<engine::AudioSource>();
  // The source sits on the end panel's own object, so activating that panel is what triggers
  // playOnEnable. Being non-spatial, it does not depend on where the camera is.
  fanfare.clip = "end";
  fanfare.spatial = false;
  fanfare.playOnEnable = true;
  onClick(end, "endMenu", [] { UIManager::openMenu(); });
}

void wireCredits(UiLayout& credits, UIManager& ui) {
  ui.creditUI = &credits.require<engine::CanvasGroup>("creditUI");
  ui.creditFirst = credits.object("creditClose");
  onClick(credits, "creditClose", [&ui] { ui.closeCredit(); });
}

void wireIntro(UiLayout& intro, UIManager& ui) {
  ui.introUI = &intro.require<engine::CanvasGroup>("introUI");
}

// Collects the tutorial's pages and puts the device component on the first one. Returns null when
// there is no page 0, and parts.tutorialDevice is then null as well.
TutorialDevice* wireTutorial(UiLayout& tutorial, UIManager& ui) {
  ui.tutoUI = &tutorial.require<engine::CanvasGroup>("tutoUI");
  onClick(tutorial, "tutoClose", [&ui] { ui.closeTuto(); });
  // The pages by their ids, tutoPage0 first; page 0 must be there.
  ui.tutoPages.clear();
  // The number of pages found so far is the number of the next one: after tutoPage0 the size is 1,
  // so tutoPage1 is looked up. The search ends at the first gap, so with pages 0, 1 and 3 in the
  // file only 0 and 1 are used. Number the pages without holes.
  for (GameObject* next = tutorial.object("tutoPage0"); next;
       next = tutorial.controls().find("tutoPage" + std::to_string(ui.tutoPages.size())))
    ui.tutoPages.push_back(next);
  GameObject* page = ui.tutoPages.empty() ? nullptr : ui.tutoPages[0];
  if (!page) return nullptr;
  auto& device = page->addComponent<TutorialDevice>();
  // Filled by position: touch, mouse, keys, pad. Keep this order in step with the type of parts.
  device.parts = {tutorial.object("tutoTouch"), tutorial.object("tutoMouse"), tutorial.object("tutoKeys"),
                  tutorial.object("tutoPad")};
  return &device;
}

// The ad layer's screens: the banner strip, the consent dialog and the test
// ad, over every other screen.
AdScreen& wireAds(UiLayout& banner, UiLayout& consent, UiLayout& ad, engine::GameObject& root,
                  UIManager& ui) {
  // Goes on the UI root and not on one of its three panels, so hiding a panel does not deactivate
  // the component that has to show it again.
  auto& screen = root.addComponent<AdScreen>();
  screen.ui = &ui;
  screen.bannerUI = &banner.require<engine::CanvasGroup>("bannerUI");
  screen.bannerRect = rect(banner, "bannerUI");
  screen.bannerText = &banner.require<engine::Label>("bannerText");
  // The same id serves as group, rectangle and button, so the whole strip takes the click.
  onClick(banner, "bannerUI", [&screen] { screen.clickBanner(); });
  // The ad screen and the screen manager share this panel, and the ad panel below, through the
  // same pointer.
  screen.consentUI = ui.consentUI = &consent.require<engine::CanvasGroup>("consentUI");
  screen.consentFirst = consent.object("consentAllow");
  onClick(consent, "consentAllow", [&screen] { screen.answerConsent(true); });
  onClick(consent, "consentRefuse", [&screen] { screen.answerConsent(false); });
  screen.adUI = ui.adUI = &ad.require<engine::CanvasGroup>("adUI");
  screen.adTitle = &ad.require<engine::Label>("adTitle");
  screen.adCountdown = &ad.require<engine::Label>("adCountdown");
  screen.adClose = ad.object("adClose");
  onClick(ad, "adClose", [&screen] { screen.closeAd(); });
  onClick(ad, "adBody", [&screen] { screen.clickAd(); });
  screen.adClickNote = &ad.require<engine::Label>("adClickNote");
  // Gives the screen manager the same closing path as the ad's own close button, without it having
  // to know the ad screen.
  ui.adBack = [&screen] { screen.closeAd(); };
  return screen;
}

}  // namespace

namespace {

// What buildScreensInSlices keeps between its calls.
struct ScreensBuild {
  // The scene, the music manager and the parts are held by reference and must outlive the build;
  // the directory and the options are copies, so the caller's own may go.
  engine::Scene& scene;
  std::filesystem::path assetsDir;
  ScreenOptions options;
  MusicManager& music;
  ScreenParts& parts;
  // Shared by every file load; start() fills in the font and the widgets before the first one.
  engine::UiLayoutContext context;
  // Same positions as kScreenFiles. Once the build is dropped these pointers go with it, and the
  // menu's layout lives on through the level list's function.
  std::shared_ptr<UiLayout> layouts[std::size(kScreenFiles)];
  std::size_t next = 0;  // the next screen file
  bool started = false;

  // Makes what exists even without any screen: root, event system, blip and screen manager. The
  // blip must be there before observeControls(), which captures it.
  void start() {
    GameObject& root = scene.createObject("UI");
    parts.root = &root;
    root.addComponent<engine::Canvas>();
    root.addComponent<engine::RectLayout>().stretch();
    auto& events = root.addComponent<engine::UiEventSystem>();
    parts.events = &events;
    auto& blip = root.addComponent<engine::AudioSource>();
    blip.clip = "ui";
    blip.spatial = false;
    observeControls(scene, events, blip);
    auto& ui = root.addComponent<UIManager>();
    parts.manager = &ui;
    ui.eventSystem = &events;
    events.onCancel = [&ui] { ui.back(); };
    // Without a directory the work ends here, and slice() reports the build as complete on its
    // first call.
    if (assetsDir.empty()) return;
    std::string error;
    std::shared_ptr<const engine::Font> font =
        engine::Font::shared(engine::defaultUiFontPath(assetsDir), &error);
    // A missing font is logged and the build goes on with a null default font.
    if (!font) engine::Log::error("The screens' font: " + error);
    context.defaultFont = font;
    // Must come before the first file is loaded, since the context is what tells the loader about
    // the game's own widgets.
    registerScreenWidgets(context.widgets);
  }

  void wire() {
    UIManager& ui = *parts.manager;
    GameObject& root = *parts.root;
    // The numbers are positions in kScreenFiles: 0 is play, 7 loading, 13 ad. A file inserted in
    // the middle of that list shifts all the later ones, and these calls must be renumbered with
    // it.
    wirePlay(*layouts[0], ui);
    wireMenu(layouts[1], ui, options.quitButton);
    wireIntro(*layouts[2], ui);
    wireCredits(*layouts[3], ui);
    wireSettings(*layouts[4], ui, music);
    wirePause(*layouts[5], ui);
    wireSkip(*layouts[6], ui);
    wireLoading(*layouts[7], ui);
    wireEnd(*layouts[8], ui);
    parts.tutorialDevice = wireTutorial(*layouts[9], ui);
    wireReview(*layouts[10], ui);
    parts.adScreen = &wireAds(*layouts[11], *layouts[12], *layouts[13], root, ui);
    // Runs after all the wiring, because the wiring is what asks the layouts for their controls.
    for (const auto& layout : layouts) {
      layout->reportMissingControls();
      if (!layout->ok()) parts.unreadableFile = true;
    }
    // Nothing of the screens wakes to add lines of its own about the stand-ins:
    // the run stops on the file's one line.
    if (parts.unreadableFile) root.setActive(false);
    if (!options.startMenu) {
      ui.menuUI->alpha = 0.0f;
      ui.menuUI->gameObject().setActive(false);
    } else {
      // Authored as the menu's start will show them (openMenuNoAnim): the
      // play screen faded out, the hard-mode button as the saves have it and
      // the first button selected. So the screens drawn unseen behind the
      // splash are the menu's first frame, which is then laid from the UI's
      // cache instead of drawn quad by quad.
      ui.gameUI->alpha = 0.0f;
      // Only the presence of the key counts, not the value stored under it.
      ui.styleHardButton(scene.store().hasKey(keys::kHardUnlocked), false);
      // Relies on wireMenu() having set menuFirst above.
      parts.events->setSelected(ui.menuFirst);
    }
  }

  // Does one step and returns true when the build is complete. With 14 files, call 1 runs start(),
  // calls 2 to 15 load a file each, and call 16 wires them. Stop at the first true: a further call
  // would run wire() again and add its components twice.
  bool slice() {
    if (!started) {
      started = true;
      start();
      return assetsDir.empty();
    }
    if (next < std::size(kScreenFiles)) {
      // A faulty file has logged its one line; its controls stand in, inactive,
      // until the caller stops the run.
      layouts[next] = std::make_shared<UiLayout>(UiLayout::load(
          assetsDir / "ui" / (std::string(kScreenFiles[next]) + ".json"), *parts.root, context));
      ++next;
      return false;
    }
    wire();
    return true;
  }
};

}  // namespace

std::function<bool()> buildScreensInSlices(engine::Scene& scene, const std::filesystem::path& assetsDir,
                                           ScreenOptions options, MusicManager& music, ScreenParts& parts) {
  // Clears whatever the caller's parts held from an earlier build, so no old pointer or
  // unreadableFile flag carries over.
  parts = ScreenParts{};
  // Shared, so that copies of the returned function advance one and the same build instead of each
  // starting its own.
  auto build = std::make_shared<ScreensBuild>(ScreensBuild{scene, assetsDir, options, music, parts});
  return [build] { return build->slice(); };
}

ScreenParts buildScreens(engine::Scene& scene, const std::filesystem::path& assetsDir, ScreenOptions options,
                         MusicManager& music) {
  ScreenParts parts;
  // The build refers to the local parts, but none of the wired handlers do, so returning them by
  // value at the end leaves nothing pointing at this frame.
  const std::function<bool()> slice = buildScreensInSlices(scene, assetsDir, options, music, parts);
  while (!slice()) {
  }
  return parts;
}

}  // namespace game
