// The screens and what shows and hides them: the state table, the fades and
// their timings, the refusals, the hard-mode button.
#include "ScreensWorld.h"
#include "engine/audio/AudioSource.h"

#include "engine/audio/MusicSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/level/MapManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using game::MapManager;
using game::UIManager;
using testing_support::ScreensWorld;
using Screens = std::set<std::string>;

struct StateCase {
  const char* name;
  bool menu;  // start in the menu, else play the second level directly
  std::function<void(ScreensWorld&)> act;
  Screens up;  // once every fade has ended
  bool carPaused;
};

void win(ScreensWorld&) {
  game::Car::endLevel();
  MapManager::EndLevel();
}

const StateCase kStates[] = {
    {"SceneStartInTheMenu", true, [](ScreensWorld&) {}, {"menu"}, true},
    {"MenuSettings", true, [](ScreensWorld& w) { w.ui().openConfig(); }, {"menu", "config"}, true},
    {"MenuSettingsClosed",
     true,
     [](ScreensWorld& w) {
       w.ui().openConfig();
       w.world.seconds(0.5);
       w.ui().closeConfig();
     },
     {"menu"},
     true},
    {"MenuCredits", true, [](ScreensWorld& w) { w.ui().openCredit(); }, {"menu", "credit"}, true},
    {"MenuLevelList",
     true,
     [](ScreensWorld&) { UIManager::openLevelSelect(); },
     {"menu", "levelPanel"},
     true},
    {"MenuLevelListClosed",
     true,
     [](ScreensWorld& w) {
       UIManager::openLevelSelect();
       w.world.seconds(0.5);
       UIManager::closeLevelSelect();
     },
     {"menu"},
     true},
    {"MenuPlayStartsTheFirstLevelWithItsTutorial",
     true,
     [](ScreensWorld&) { UIManager::introAnim(); },
     {"game", "tuto"},
     true},
    {"TutorialClosed",
     true,
     [](ScreensWorld& w) {
       UIManager::introAnim();
       w.world.seconds(6);
       w.ui().closeTuto();
     },
     {"game"},
     false},
    {"LevelListEntryStartsItsLevel",
     true,
     [](ScreensWorld& w) {
       w.world.store().setInt("maxLevel", 2);
       UIManager::openLevelSelect();
       w.world.seconds(0.5);
       MapManager::selectLevel(1);
     },
     {"game"},
     false},
    {"DirectPlay", false, [](ScreensWorld&) {}, {"game"}, false},
    {"Pause", false, [](ScreensWorld& w) { w.ui().openPause(); }, {"pause", "config"}, true},
    // Back while the pause still fades in is not taken: the fades of both
    // ways would run at once.
    {"BackDuringThePausesFadeInLeavesItUp",
     false,
     [](ScreensWorld& w) {
       w.key(engine::Key::Escape);
       w.key(engine::Key::Escape);
     },
     {"pause", "config"},
     true},
    // The skip key is the play screen's alone: over the tutorial it offers nothing.
    {"SkipKeyOverTheTutorialOffersNothing",
     true,
     [](ScreensWorld& w) {
       UIManager::introAnim();
       w.world.seconds(6);
       w.key(engine::Key::Tab);
     },
     {"game", "tuto"},
     true},
    {"PauseSettingsClosedLeavesThePause",
     false,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
       w.ui().closeConfig();
     },
     {"pause"},
     true},
    {"Resume",
     false,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
       w.ui().closePause();
     },
     {"game"},
     false},
    {"RetryFromThePause",
     false,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
       w.ui().retryCurrentLevel();
     },
     {"game"},
     false},
    {"MenuFromThePause",
     false,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
       UIManager::openMenu();
     },
     {"menu"},
     true},
    {"SkipOffer", false, [](ScreensWorld& w) { w.ui().openSkip(); }, {"skip"}, true},
    {"SkipDeclined",
     false,
     [](ScreensWorld& w) {
       w.ui().openSkip();
       w.world.seconds(0.5);
       UIManager::closeSkip();
     },
     {"game"},
     false},
    // Opened while the next level still comes in (the play screen is in
    // after 1 s, the run starts after 2 s): the run starts under it, paused.
    {"PauseDuringALevelsStartHoldsTheRun",
     false,
     [](ScreensWorld& w) {
       win(w);
       w.world.seconds(3);
       MapManager::instance->nextLevel();
       w.world.seconds(1.2);
       w.ui().openPause();
     },
     {"pause", "config"},
     true},
    {"SkipOfferDuringALevelsStartHoldsTheRun",
     false,
     [](ScreensWorld& w) {
       win(w);
       w.world.seconds(3);
       MapManager::instance->nextLevel();
       w.world.seconds(1.2);
       w.ui().openSkip();
     },
     {"skip"},
     true},
    // On the first level the tutorial then opens over the skip offer;
    // closing it leaves the offer up and the car held.
    {"SkipOfferDuringTheFirstLevelsStartOutlastsTheTutorial",
     true,
     [](ScreensWorld& w) {
       UIManager::introAnim();
       w.world.seconds(4.7);
       w.ui().openSkip();
       w.world.seconds(1.5);
       ASSERT_TRUE(w.ui().tutoUI->gameObject().activeSelf());
       w.ui().closeTuto();
     },
     {"skip"},
     true},
    // Retry on the first level brings the tutorial back while the pause
    // still fades out; Enter at once closes it, and the car drives.
    {"RetryOnTheFirstLevelThenEnterAtOnce",
     true,
     [](ScreensWorld& w) {
       UIManager::introAnim();
       w.world.seconds(6);
       w.ui().closeTuto();
       w.world.seconds(0.5);
       w.ui().openPause();
       w.world.seconds(0.5);
       w.ui().retryCurrentLevel();
       w.world.frames(2);
       w.key(engine::Key::Enter);
     },
     {"game"},
     false},
    {"LevelWon", false, win, {"load"}, false},
    {"NextLevelFromTheLoadingScreen",
     false,
     [](ScreensWorld& w) {
       win(w);
       w.world.seconds(3);
       MapManager::instance->nextLevel();
     },
     {"game"},
     false},
    {"LastLevelWon",
     false,
     [](ScreensWorld& w) {
       MapManager::instance->levelIndex = 2;
       win(w);
     },
     {"end"},
     false},
    // There is no level after the last: the end screen stays, nothing starts.
    {"NextLevelAfterTheLastLevelStartsNothing",
     false,
     [](ScreensWorld& w) {
       MapManager::instance->levelIndex = 2;
       win(w);
       w.world.seconds(3);
       MapManager::instance->nextLevel();
     },
     {"end"},
     false},
    {"MenuFromTheEndScreen",
     false,
     [](ScreensWorld& w) {
       MapManager::instance->levelIndex = 2;
       win(w);
       w.world.seconds(3);
       UIManager::openMenu();
     },
     {"menu"},
     false},
};

void PrintTo(const StateCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(ScreenStates, LeaveExactlyTheseScreensUp) {
  const StateCase& c = GetParam();
  ScreensWorld w({.menu = c.menu, .levelIndex = c.menu ? 0 : 1});
  w.load();
  w.world.seconds(0.5);
  c.act(w);
  w.world.seconds(6);
  EXPECT_EQ(w.activeScreens(), c.up);
  for (const auto& [name, group] : w.screens())
    if (c.up.count(name)) {
      EXPECT_EQ(group->alpha, 1.0f) << name << " fully shown";
    }
  if (!w.world.car().levelEnded) {
    EXPECT_EQ(w.world.car().paused, c.carPaused);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenStates, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& state) { return state.param.name; });

struct Flow : ::testing::Test {
  ScreensWorld w{{.menu = false, .levelIndex = 1}};
  void SetUp() override {
    w.load();
    w.world.seconds(0.5);
  }
  float alpha(engine::CanvasGroup* group) { return group->alpha; }
  bool active(engine::CanvasGroup* group) { return group->gameObject().activeSelf(); }
  float musicVolume() { return game::MusicManager::instance->music->volume; }
};

TEST_F(Flow, ThePauseFadesInOverATenthAndTakesTheSelectionOnlyWhenIn) {
  UIManager& ui = w.ui();
  ui.openPause();
  EXPECT_TRUE(active(ui.pauseUI) && active(ui.configUI));
  EXPECT_TRUE(w.world.car().paused);
  w.world.frames(3);
  EXPECT_LT(musicVolume(), game::MusicManager::instance->maxMusicVol) << "the music is being muffled";
  EXPECT_NEAR(alpha(ui.pauseUI), 0.5f, 0.01f);
  EXPECT_NEAR(alpha(ui.gameUI), 0.5f, 0.01f);
  EXPECT_NE(w.selected(), "pauseResume") << "not before the fade has ended";
  w.world.frames(3);
  EXPECT_EQ(alpha(ui.pauseUI), 1.0f);
  EXPECT_EQ(w.selected(), "pauseResume");
  EXPECT_FALSE(active(ui.gameUI)) << "hidden: switched off when its fade ended";
  // Where the pause leaves the music at 60 frames a second: the ramp stops
  // a sixth short of 500 Hz and a tenth of the volume.
  game::MusicManager& music = *game::MusicManager::instance;
  w.world.seconds(0.5);
  EXPECT_NEAR(music.music->cutoffHz, 4083.3f, 0.5f);
  EXPECT_NEAR(musicVolume(), 0.25f * music.maxMusicVol, 1e-6f);
  ui.closePause();
  w.world.seconds(0.5);
  EXPECT_NEAR(music.music->cutoffHz, 19013.9f, 0.5f) << "and Resume a sixth short of 22000 Hz";
  EXPECT_NEAR(musicVolume(), 0.85f * music.maxMusicVol, 1e-6f);
}

// A pause opened while the next level's start still fades in: the start's
// fade of the filter must not open the music under the pause.
TEST_F(Flow, APauseDuringALevelsStartKeepsTheMusicMuffledUntilResume) {
  game::Car::endLevel();
  MapManager::EndLevel();
  w.world.seconds(3);
  MapManager::instance->nextLevel();
  w.world.seconds(1.2);
  w.ui().openPause();
  w.world.seconds(3);
  ASSERT_FALSE(MapManager::instance->animating) << "the start has ended";
  game::MusicManager& music = *game::MusicManager::instance;
  EXPECT_LT(music.music->cutoffHz, 4100.0f);
  w.ui().closePause();
  w.world.seconds(0.5);
  EXPECT_GT(music.music->cutoffHz, 15000.0f) << "Resume opens it";
}

TEST_F(Flow, OpenPauseAndOpenSkipDoNothingWhileThePlayScreenFades) {
  UIManager& ui = w.ui();
  ui.openPause();
  w.world.seconds(0.5);
  ui.closePause();
  w.world.frames(2);
  ASSERT_GT(alpha(ui.gameUI), 0.0f);
  ASSERT_LT(alpha(ui.gameUI), 1.0f);
  EXPECT_FALSE(w.world.car().paused);
  ui.openPause();
  ui.openSkip();
  EXPECT_FALSE(w.world.car().paused) << "the car keeps driving";
  w.world.seconds(0.5);
  // Where the resume ramp leaves it: neither call muffled the music again.
  EXPECT_NEAR(musicVolume(), 0.85f * game::MusicManager::instance->maxMusicVol, 1e-6f);
  EXPECT_FALSE(active(ui.pauseUI));
  EXPECT_FALSE(active(ui.skipUI));
  EXPECT_EQ(alpha(ui.gameUI), 1.0f);
}

// Pause, back to the menu, then a level again: the music is not left at the
// pause's tenth of its volume for the rest of the session.
TEST_F(Flow, TheMusicComesBackToFullVolumeAfterLeavingThePauseForTheMenu) {
  UIManager& ui = w.ui();
  game::MusicManager& music = *game::MusicManager::instance;
  ui.openPause();
  w.world.seconds(0.5);
  ASSERT_LT(musicVolume(), 0.5f * music.maxMusicVol);
  UIManager::openMenu();
  w.world.seconds(3.0);
  game::MapManager::selectLevel(0);
  w.world.seconds(4.0);
  EXPECT_EQ(musicVolume(), music.maxMusicVol);
  EXPECT_GT(music.music->cutoffHz, 20000.0f) << "and open, as the level's start leaves it";
}

// The latest show or hide of a screen decides it: a hide that ends after a
// later show neither switches the screen off nor leaves its alpha down.
TEST_F(Flow, AHideThatEndsAfterALaterShowLeavesTheScreenShown) {
  UIManager& ui = w.ui();
  ui.openSkip();
  w.world.seconds(0.5);
  UIManager::closeSkip();
  w.world.frames(3);
  ASSERT_GT(alpha(ui.skipUI), 0.0f);
  ui.gameUI->alpha = 1.0f;  // as if the play screen were back already
  ui.openSkip();            // shows the skip screen again while its hide still runs
  w.world.seconds(0.5);
  EXPECT_TRUE(active(ui.skipUI)) << "the earlier hide's completion left it on";
  EXPECT_EQ(alpha(ui.skipUI), 1.0f);
  EXPECT_TRUE(w.world.car().paused);
}

// A screen's button pressed in the frame after the key that opened it and
// released while that screen still fades in (33 to 100 ms later): the play
// screen comes back for good, the car drives, and the pause is still there.
struct EarlyPressCase {
  const char* name;
  engine::Key opener;  // Escape pauses, Tab offers the skip
  const char* button;
  int frames;  // the button is held, 1/60 s each
};

void PrintTo(const EarlyPressCase& c, std::ostream* out) {
  *out << c.name << " held " << c.frames << " frames";
}

class EarlyPress : public ::testing::TestWithParam<EarlyPressCase> {};

TEST_P(EarlyPress, DuringTheFadeInLeavesThePlayScreenUpAndThePauseReachable) {
  const EarlyPressCase& c = GetParam();
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  w.send(engine::KeyDown{c.opener});  // opens the screen
  const glm::vec2 button = w.centreOf(c.button);
  w.platform.queue(engine::KeyUp{c.opener});
  w.platform.queue(engine::MouseButtonDown{engine::MouseButton::Left, button});
  w.world.frames(c.frames - 1);
  w.send(engine::MouseButtonUp{engine::MouseButton::Left, button});
  w.world.seconds(1);
  EXPECT_EQ(w.activeScreens(), Screens{"game"});
  EXPECT_EQ(w.ui().gameUI->alpha, 1.0f);
  EXPECT_FALSE(w.world.car().paused);
  w.key(engine::Key::Escape);
  w.world.seconds(0.3);
  EXPECT_TRUE(w.activeScreens().count("pause")) << "Escape pauses again";
  EXPECT_TRUE(w.world.car().paused);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EarlyPress,
                         ::testing::Values(EarlyPressCase{"Resume", engine::Key::Escape, "pauseResume", 1},
                                           EarlyPressCase{"Resume", engine::Key::Escape, "pauseResume", 3},
                                           EarlyPressCase{"Resume", engine::Key::Escape, "pauseResume", 5},
                                           EarlyPressCase{"KeepDriving", engine::Key::Tab, "skipDecline", 1},
                                           EarlyPressCase{"KeepDriving", engine::Key::Tab, "skipDecline", 5},
                                           EarlyPressCase{"Retry", engine::Key::Escape, "pauseRetry", 2},
                                           EarlyPressCase{"Retry", engine::Key::Escape, "pauseRetry", 5}),
                         [](const ::testing::TestParamInfo<EarlyPressCase>& c) {
                           return std::string(c.param.name) + "Held" + std::to_string(c.param.frames) +
                                  "Frames";
                         });

TEST_F(Flow, WinningShowsTheLoadingScreenAfterASecondAndSelectsItsFirstControl) {
  UIManager& ui = w.ui();
  win(w);
  EXPECT_TRUE(active(ui.loadUI)) << "active from the call, at its alpha";
  EXPECT_EQ(alpha(ui.loadUI), 0.0f);
  EXPECT_EQ(ui.levelName->text, "Level 2") << "the labels change at once";
  EXPECT_EQ(ui.datacubes->text.find('/') != std::string::npos, true);
  w.world.seconds(0.5);
  EXPECT_FALSE(active(ui.gameUI));
  w.world.seconds(0.5);
  EXPECT_NEAR(alpha(ui.loadUI), 0.0f, 1e-4f) << "nothing moves from 0.5 to 1.0 s";
  w.world.seconds(0.25);
  EXPECT_NEAR(alpha(ui.loadUI), 0.5f, 0.05f);
  EXPECT_NE(w.selected(), "loadNext");
  w.world.seconds(0.3);
  EXPECT_EQ(alpha(ui.loadUI), 1.0f);
  EXPECT_EQ(w.selected(), "loadNext");
  EXPECT_FALSE(w.world.store().hasKey("hardUnlocked"));
}

TEST(FlowLastLevel, WinningTheLastLevelShowsTheModesEndMessageAndUnlocksHardMode) {
  for (const bool hard : {false, true}) {
    ScreensWorld w({.menu = false, .levelIndex = 2, .hardmode = hard});
    w.load();
    win(w);
    w.world.seconds(2);
    UIManager& ui = w.ui();
    EXPECT_TRUE(ui.endUI->gameObject().activeSelf());
    EXPECT_FALSE(ui.loadUI->gameObject().activeSelf());
    EXPECT_EQ(ui.endNormal->activeSelf(), !hard);
    EXPECT_EQ(ui.endHard->activeSelf(), hard);
    EXPECT_EQ(w.world.store().getInt("hardUnlocked", 0), 1);
    EXPECT_TRUE(MapManager::hardmodeUnlocked);
    EXPECT_EQ(ui.levelName->text, hard ? "Hard 3" : "Level 3") << "Level reads Hard in hard mode";
    UIManager::openMenu();
    w.world.seconds(1);
    const std::string label = ui.hardButton->getComponentInChildren<engine::Label>(true)->text;
    EXPECT_EQ(label, hard ? "mode : hard" : "mode : easy");
  }
}

// A skip of the last level opens nothing: the end screen says what is true,
// and the menu's hard-mode button agrees with it.
TEST(FlowLastLevel, SkippingTheLastLevelShowsAMessageThatIsTrue) {
  struct Row {
    bool hard;
    bool unlockedBefore;
    const char* message;
    const char* label;
  };
  const Row rows[] = {{false, false, "endSkipped", "Unlocked after lvl 40"},
                      {false, true, "endNormal", "mode : easy"},
                      {true, true, "endHard", "mode : hard"}};
  for (const Row& row : rows) {
    ScreensWorld w({.menu = false, .levelIndex = 2, .hardmode = row.hard});
    if (row.unlockedBefore) w.world.store().setInt("hardUnlocked", 1);
    w.load();
    w.world.seconds(0.5);
    MapManager::skipReward();
    w.world.seconds(4);
    UIManager& ui = w.ui();
    ASSERT_TRUE(ui.endUI->gameObject().activeSelf()) << row.message;
    std::set<std::string> shown;
    for (const char* id : {"endNormal", "endHard", "endSkipped"})
      if (w.findDeep(id)->activeSelf()) shown.insert(id);
    EXPECT_EQ(shown, std::set<std::string>{row.message});
    const std::string text =
        w.findDeep(row.message)->getComponentsInChildren<engine::Label>(true).back()->text;
    EXPECT_EQ(text.find("Hard mode is open") != std::string::npos, row.unlockedBefore && !row.hard) << text;
    EXPECT_EQ(w.world.store().hasKey("hardUnlocked"), row.unlockedBefore) << "a skip unlocks nothing";
    UIManager::openMenu();
    w.world.seconds(1);
    EXPECT_EQ(ui.hardButton->getComponentInChildren<engine::Label>(true)->text, row.label);
  }
}

// The controls blip when pressed, and the end screen plays its fanfare each
// time it comes up.
TEST(FlowSounds, APressBlipsAndTheEndScreenPlaysItsFanfareEachTimeItIsShown) {
  ScreensWorld w({.menu = false, .levelIndex = 2});
  w.load();
  auto* blip = w.world.session().parts().screens.root->getComponent<engine::AudioSource>();
  ASSERT_NE(blip, nullptr);
  EXPECT_EQ(blip->clip, "ui");
  const int blipsBefore = blip->playCount();
  win(w);
  w.world.seconds(2);
  UIManager& ui = w.ui();
  auto* fanfare = ui.endUI->gameObject().getComponent<engine::AudioSource>();
  ASSERT_NE(fanfare, nullptr);
  EXPECT_EQ(fanfare->clip, "end");
  EXPECT_EQ(fanfare->playCount(), 1);
  w.click("endMenu");
  w.world.seconds(1);
  EXPECT_GT(blip->playCount(), blipsBefore) << "the press on Menu blipped";
  EXPECT_FALSE(ui.endUI->gameObject().activeSelf());
  ui.endUI->gameObject().setActive(true);
  EXPECT_EQ(fanfare->playCount(), 2) << "shown again, it plays again";
}

TEST(FlowMenu, IntroHoldsThenStartsTheLevelAfterThreeSecondsAndGoesOutIntroFirst) {
  ScreensWorld w;
  w.load();
  UIManager& ui = w.ui();
  UIManager::introAnim();
  EXPECT_EQ(w.world.store().getInt("intro", 0), 1) << "stored at once";
  EXPECT_FALSE(ui.gameUI->gameObject().activeSelf());
  w.world.seconds(2.95);
  EXPECT_FALSE(MapManager::instance->animating);
  EXPECT_EQ(ui.introUI->alpha, 1.0f);
  w.world.seconds(0.1);
  EXPECT_TRUE(MapManager::instance->animating) << "lastLevel 3 s after the call";
  w.world.seconds(0.5);
  EXPECT_FALSE(ui.introUI->gameObject().activeSelf()) << "the intro goes out first";
  EXPECT_TRUE(ui.menuUI->gameObject().activeSelf());
  w.world.seconds(0.5);
  EXPECT_FALSE(ui.menuUI->gameObject().activeSelf());
  EXPECT_LT(ui.gameUI->alpha, 0.1f) << "the play screen comes in last";
  w.world.seconds(0.5);
  EXPECT_EQ(ui.gameUI->alpha, 1.0f);
}

// Frame by frame: while any of the intro shows, the menu's buttons are gone,
// so "GET READY" never lies over them; the menu itself stays up behind the
// intro, and its buttons are back the next time it opens.
TEST(FlowMenu, TheIntrosWordsNeverLieOverTheMenusButtons) {
  ScreensWorld w;
  w.load();
  UIManager& ui = w.ui();
  ASSERT_NE(ui.menuButtons, nullptr);
  UIManager::introAnim();
  int overlaps = 0, introFrames = 0;
  for (int frame = 0; frame < 180; ++frame) {
    w.world.frames(1);
    if (ui.introUI->alpha <= 0.0f) continue;
    ++introFrames;
    if (ui.menuButtons->alpha > 0.0f) ++overlaps;
    EXPECT_EQ(ui.menuUI->alpha, 1.0f) << "the menu stays up behind the intro";
  }
  EXPECT_GT(introFrames, 150);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(ui.introUI->alpha, 1.0f) << "in before the level starts";
  w.world.seconds(3);
  ASSERT_EQ(ui.screen, "game");
  if (ui.isUp(ui.tutoUI)) ui.closeTuto();
  w.world.seconds(0.5);
  UIManager::openMenu();
  w.world.seconds(0.5);
  EXPECT_EQ(ui.menuButtons->alpha, 1.0f);
  w.key(engine::Key::Down);
  EXPECT_EQ(w.selected(), "menuLevels") << "and take the keys again";
}

TEST(FlowMenu, TheMenuOpensWithItsFirstControlSelectedAndTheListClosed) {
  ScreensWorld w;
  w.load();
  EXPECT_EQ(w.selected(), "menuPlay");
  EXPECT_FALSE(w.ui().levelPanelUI->gameObject().activeSelf());
  EXPECT_EQ(w.ui().levelPanelUI->alpha, 0.0f);
  w.ui().openCredit();
  EXPECT_EQ(w.selected(), "creditClose") << "at once";
}

TEST(FlowMenu, TheTutorialClosedOverThePauseLeavesTheCarPaused) {
  ScreensWorld w({.menu = false, .levelIndex = 0});
  w.load();
  w.world.seconds(0.5);
  w.ui().openPause();
  UIManager::openTuto();
  w.world.seconds(0.5);
  w.ui().closeTuto();
  w.world.seconds(0.5);
  EXPECT_FALSE(w.ui().tutoUI->gameObject().activeSelf());
  EXPECT_TRUE(w.world.car().paused);
  w.ui().closePause();
  EXPECT_FALSE(w.world.car().paused);
}

struct HardCase {
  bool unlocked;
  bool hard;
  const char* label;
  const char* afterSwitch;
};

void PrintTo(const HardCase& c, std::ostream* out) {
  *out << c.label;
}

class HardButton : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardButton, ShowsTheModeAndSwitchesOnlyOnceUnlocked) {
  const HardCase c = GetParam();
  ScreensWorld w({.hardmode = c.hard});
  if (c.unlocked) w.world.store().setInt("hardUnlocked", 1);
  w.load();
  engine::Label& label = *w.ui().hardButton->getComponentInChildren<engine::Label>(true);
  EXPECT_EQ(label.text, c.label);
  w.ui().switchHardmode();
  EXPECT_EQ(label.text, c.afterSwitch);
  EXPECT_EQ(MapManager::hardmode, c.unlocked ? !c.hard : c.hard);
  // Locked, it reads as a notice: no box drawn, nothing to press or select.
  auto* button = w.ui().hardButton->getComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->isInteractable(), c.unlocked);
  w.world.frames(1);
  const float boxAlpha = w.ui().hardButton->getComponent<engine::UiImage>()->stateTint.w;
  if (c.unlocked)
    EXPECT_GT(boxAlpha, 0.5f);
  else
    EXPECT_EQ(boxAlpha, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, HardButton,
    ::testing::Values(HardCase{false, false, "Unlocked after lvl 40", "Unlocked after lvl 40"},
                      HardCase{false, true, "Unlocked after lvl 40", "Unlocked after lvl 40"},
                      HardCase{true, false, "mode : easy", "mode : hard"},
                      HardCase{true, true, "mode : hard", "mode : easy"}));

}  // namespace
