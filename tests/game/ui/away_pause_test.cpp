// Leaving the game (a minimised or unfocused window, a hidden page) pauses a
// driving car under the game's own pause screen, and only then: each case
// brings the game into a state, leaves for two seconds, comes back and
// checks which screens are up, whether the car is paused and that it did
// not move while the player was away.
#include "ScreensWorld.h"

#include "game/level/MapManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using game::MapManager;
using game::UIManager;
using testing_support::ScreensWorld;
using Screens = std::set<std::string>;

struct AwayCase {
  const char* name;
  bool menu;  // start in the menu, else play a level directly
  int levelIndex;
  std::function<void(ScreensWorld&)> before;
  Screens up;      // after coming back, once every fade has ended
  bool carPaused;  // unless the run has ended
};

void win(ScreensWorld&) {
  game::Car::endLevel();
  MapManager::EndLevel();
}

const AwayCase kCases[] = {
    {"Driving", false, 1, [](ScreensWorld&) {}, {"pause", "config"}, true},
    // The play screen is still fading back in after a resume: the pause
    // screen cannot open yet, the car stops at once and the screen follows.
    {"DrivingWhileThePlayScreenFadesIn",
     false,
     1,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
       w.ui().closePause();
       w.world.frames(2);
     },
     {"pause", "config"},
     true},
    {"PausedAlready",
     false,
     1,
     [](ScreensWorld& w) {
       w.ui().openPause();
       w.world.seconds(0.5);
     },
     {"pause", "config"},
     true},
    {"SkipOffer",
     false,
     1,
     [](ScreensWorld& w) {
       w.ui().openSkip();
       w.world.seconds(0.5);
     },
     {"skip"},
     true},
    {"Tutorial",
     false,
     1,
     [](ScreensWorld& w) {
       UIManager::openTuto();
       w.world.seconds(0.5);
     },
     {"game", "tuto"},
     true},
    {"Menu", true, 0, [](ScreensWorld&) {}, {"menu"}, true},
    {"MenuSettings",
     true,
     0,
     [](ScreensWorld& w) {
       w.ui().openConfig();
       w.world.seconds(0.5);
     },
     {"menu", "config"},
     true},
    {"LoadingScreen",
     false,
     1,
     [](ScreensWorld& w) {
       win(w);
       w.world.seconds(3);
     },
     {"load"},
     true},
};

void PrintTo(const AwayCase& c, std::ostream* out) {
  *out << c.name;
}

class Away : public ::testing::TestWithParam<AwayCase> {};

TEST_P(Away, PausesOnlyADrivingCarAndComingBackResumesNothing) {
  const AwayCase& c = GetParam();
  ScreensWorld w({.menu = c.menu, .levelIndex = c.levelIndex});
  w.load();
  w.world.seconds(0.5);
  c.before(w);
  const Screens upBefore = w.activeScreens();
  const glm::vec3 at = w.world.car().transform().position();

  w.platform.setPlayerAway(true);
  w.world.seconds(2);
  const glm::vec3 awayAt = w.world.car().transform().position();
  EXPECT_LT(glm::length(awayAt - at), 0.5f) << "the car drove on while the player was away";
  w.platform.setPlayerAway(false);
  w.world.seconds(1);

  EXPECT_EQ(w.activeScreens(), c.up) << "before leaving: " << ::testing::PrintToString(upBefore);
  for (const auto& [name, group] : w.screens())
    if (c.up.count(name)) {
      EXPECT_EQ(group->alpha, 1.0f) << name << " fully shown";
    }
  if (!w.world.car().levelEnded) {
    EXPECT_EQ(w.world.car().paused, c.carPaused);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Away, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AwayCase>& c) { return c.param.name; });

// The player resumes from the pause screen the leave opened, as from the
// pause button's.
TEST(AwayPause, ThePlayerResumesFromThePauseScreenItOpened) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  w.platform.setPlayerAway(true);
  w.world.frames(1);
  w.platform.setPlayerAway(false);
  w.world.seconds(0.5);
  ASSERT_TRUE(w.world.car().paused);
  w.ui().closePause();
  w.world.seconds(0.5);
  EXPECT_FALSE(w.world.car().paused);
  EXPECT_EQ(w.activeScreens(), (Screens{"game"}));
  const glm::vec3 at = w.world.car().transform().position();
  w.world.seconds(1);
  EXPECT_GT(glm::length(w.world.car().transform().position() - at), 5.0f) << "the car drives again";
}

// A level that starts while the player is away (the next level, chosen just
// before leaving) is paused as soon as its run starts.
TEST(AwayPause, ARunThatStartsWhileThePlayerIsAwayIsPausedAsItStarts) {
  ScreensWorld w({.menu = false, .levelIndex = 1});
  w.load();
  w.world.seconds(0.5);
  win(w);
  w.world.seconds(3);
  MapManager::instance->nextLevel();
  w.platform.setPlayerAway(true);
  w.world.seconds(6);
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 2);
  EXPECT_FALSE(w.world.car().levelEnded) << "the run has started";
  EXPECT_TRUE(w.world.car().paused);
  EXPECT_EQ(w.activeScreens(), (Screens{"pause", "config"}));
}

// The tutorial closed while away (a click into an unfocused window) hands
// over to the pause screen.
TEST(AwayPause, TheTutorialClosedWhileAwayHandsOverToThePauseScreen) {
  ScreensWorld w({.menu = false, .levelIndex = 0});
  w.load();
  w.world.seconds(0.5);
  UIManager::openTuto();
  w.world.seconds(0.5);
  ASSERT_TRUE(w.world.car().paused);
  w.platform.setPlayerAway(true);
  w.world.frames(1);
  w.ui().closeTuto();
  w.world.seconds(1);
  EXPECT_TRUE(w.world.car().paused);
  EXPECT_EQ(w.activeScreens(), (Screens{"pause", "config"}));
}

}  // namespace
