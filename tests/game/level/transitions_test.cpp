/*
 * Steps the transitions between menu, level and space view frame by frame and checks what the
 * player would see and hear. The MenuStart tests open in the menu, begin a run with lastLevel() or
 * selectLevel() and leave it with ReturnToMenu(), comparing snapshots that view() takes of the
 * scene. Time is counted in frames of a sixtieth of a second, and the manager's animating flag
 * tells whether a transition is still running. The remaining tests load straight into a level and
 * check its look and the mask around the car.
 */
#include "support/GameWorld.h"

#include "engine/audio/MusicSource.h"
#include "engine/effects/Light.h"
#include "engine/effects/RadialMask.h"
#include "engine/effects/Terrain.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/audio/MusicManager.h"
#include "game/level/DisolverCurve.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

namespace {

using game::MapManager;
using testing_support::GameWorld;
using testing_support::straightLevel;

// Names run from "Level 1" upwards. With a count of 12 the list passes the boundary between groups
// of ten, so index 10 already belongs to the second look.
std::vector<game::LevelData> levels(int count) {
  std::vector<game::LevelData> out;
  for (int i = 0; i < count; ++i) out.push_back(straightLevel("Level " + std::to_string(i + 1), 300));
  return out;
}

// What the view shows, read from the scene.
struct View {
  float skyFade, sun, terrainRadius, cutoff, gateScale;
  bool spaceCam, menuCam, gate, carMaskOnCar;
};

// Needs a loaded world, since it follows the pointers of the manager and the music manager. A sky
// fade that was never published reads as -1, which cannot be mistaken for a real 0.
View view(GameWorld& world) {
  MapManager& m = world.map();
  return {world.scene().shaderGlobals().getFloat("_SkyboxFade").value_or(-1.0f),
          m.sun->intensity,
          m.terrainDisolver->radius(),
          game::MusicManager::instance->music->cutoffHz,
          m.stargate->localScale.x,
          m.spaceCam->activeSelf(),
          m.menuCam->activeSelf(),
          m.stargate->gameObject().activeSelf(),
          m.carDisolver->followTarget};
}

struct MenuStart : ::testing::Test {
  // The authored index is 4 so that finding level 0 in the menu proves the menu chose it.
  GameWorld world{levels(12), 4};
  void SetUp() override {
    // Has to be set before load(), which brings the scene up either in the menu or directly in a
    // level.
    world.settings.startMenu = true;
    world.load();
    world.frames(1);  // the scene starts before its first frame
  }
};

TEST_F(MenuStart, SetsUpTheMenuViewAndStartsFromTheFirstLevel) {
  const View v = view(world);
  EXPECT_EQ(v.skyFade, 0.0f);
  EXPECT_EQ(v.sun, 0.0f);
  EXPECT_EQ(v.terrainRadius, 0.0f);
  EXPECT_EQ(v.cutoff, 500.0f);
  EXPECT_TRUE(v.menuCam && v.gate && v.carMaskOnCar);
  EXPECT_EQ(v.gateScale, 1.0f);
  EXPECT_TRUE(world.car().paused && world.car().levelEnded) << "the car waits in the menu";
  EXPECT_EQ(game::UIManager::instance->screen, "menu");
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 0) << "whatever the authored index";
}

TEST_F(MenuStart, TheStartTransitionRunsTwoStagesThenStartsTheRun) {
  MapManager::lastLevel();
  EXPECT_TRUE(world.map().animating);
  EXPECT_EQ(view(world).gateScale, 1.0f) << "the first frame applies t = 0";
  // Half way through the first stage the gate is half shrunk and nothing has faded in.
  world.frames(30);
  // After 30 of the stage's 60 frames t is about 0.5, and the scale is 1 - t. The tolerance of
  // 0.02 leaves room for one frame, which is 1/60 or about 0.017.
  EXPECT_NEAR(view(world).gateScale, 0.5f, 0.02f);
  EXPECT_EQ(view(world).skyFade, 0.0f);
  // Counts the 30 frames just run plus the first application, which the call made at once.
  int frames = 31;
  // The limit of 400 frames ends the loop if the transition never finishes, so the test fails
  // instead of hanging.
  while (world.map().animating && frames < 400) {
    EXPECT_TRUE(world.progression().empty()) << "no start report during the stages";
    world.frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 0.1) << "two stages of one second";
  const View v = view(world);
  EXPECT_EQ(v.terrainRadius, world.map().terrainRadius) << "clamped values end exactly";
  EXPECT_EQ(v.cutoff, 22000.0f);
  EXPECT_GE(v.skyFade, 1.0f) << "t itself is not clamped";
  // The last step may carry t past 1 by about a frame, so the bound is 1 plus one and a half
  // frames, or 1.025.
  EXPECT_LT(v.skyFade, 1.0f + 1.5f / 60.0f);
  EXPECT_FALSE(v.spaceCam || v.menuCam || v.gate || v.carMaskOnCar);
  ASSERT_EQ(world.progression().size(), 1u);
  EXPECT_EQ(world.progression()[0]["status"], "start");
  EXPECT_FALSE(world.car().levelEnded);
  EXPECT_TRUE(world.car().paused) << "the first level's run opens the tutorial, which holds the car";
  EXPECT_TRUE(game::UIManager::instance->tutoUI->gameObject().activeSelf());
}

// The car waits hidden in the menu; it dissolves in while the level builds
// itself (the second stage), growing all the way, and is whole when the run
// starts.
TEST_F(MenuStart, TheCarDissolvesInWithTheLevel) {
  // The mask's radius is the fourth component of the published vector. The fallback of -1 makes a
  // missing value fail the comparison with 0.
  auto carMask = [&] {
    return world.scene().shaderGlobals().getVector("_CarDissolve").value_or(glm::vec4(-1)).w;
  };
  EXPECT_EQ(carMask(), 0.0f) << "hidden in the menu";
  MapManager::lastLevel();
  // Sixty frames cover the first stage, in which only the gate changes.
  world.frames(60);
  EXPECT_EQ(carMask(), 0.0f) << "still hidden while the gate shrinks";
  float previous = 0.0f;
  bool grewMidway = false;
  while (world.map().animating) {
    world.frames(1);
    EXPECT_GE(carMask(), previous) << "growing, never shrinking";
    previous = carMask();
    // Needs a radius strictly between nothing and the road's width. A jump from 0 to full size
    // would pass the check for never shrinking, but not this one.
    if (world.map().animating && previous > 0.0f && previous < world.level(0).width) grewMidway = true;
  }
  EXPECT_TRUE(grewMidway) << "it dissolves in during the stage, not at its end";
  // The run has only just started; the mask takes the road's width in the frame after it.
  world.frames(1);
  EXPECT_FLOAT_EQ(carMask(), world.level(0).width) << "then the mask is as wide as the road";
}

TEST_F(MenuStart, AFrameLongerThanAStageEndsItAfterTwoApplications) {
  // A stage of 0.01 s is shorter than a frame of about 0.0167 s, so a single step takes t from 0
  // to 1.67. A stage ends in the frame that finds t already past 1, so each one is applied twice,
  // at 0 and at 1.67.
  world.map().animDuration = 0.01f;
  world.frames(1);
  MapManager::lastLevel();
  // Started between frames, stage 1 applied t = 0 at once.
  world.frames(1);  // stage 1: t = 1.67
  world.frames(1);  // stage 1 over; stage 2: t = 0
  EXPECT_EQ(view(world).skyFade, 0.0f);
  world.frames(1);  // stage 2: t = 1.67
  // The sky fade takes t as it is, so it shows 1.67 here and reveals exactly which step was
  // applied.
  EXPECT_NEAR(view(world).skyFade, (1.0f / 60.0f) / 0.01f, 1e-3);
  EXPECT_TRUE(world.map().animating);
  world.frames(1);  // stage 2 over: the run starts
  EXPECT_FALSE(world.map().animating);
  EXPECT_EQ(world.progression().size(), 1u);
  // The radius is clamped, so it ends on its full value even though t overshot by two thirds.
  EXPECT_EQ(view(world).terrainRadius, world.map().terrainRadius);
}

TEST_F(MenuStart, TheEndTransitionFadesOutAndGrowsTheGate) {
  world.frames(1);
  MapManager::lastLevel();
  // Lets the start finish, so that the end transition begins from a level fully shown.
  world.seconds(2.5);
  MapManager::ReturnToMenu();
  EXPECT_TRUE(world.map().animating);
  EXPECT_TRUE(view(world).spaceCam);
  EXPECT_EQ(view(world).skyFade, 1.0f) << "first frame: t = 0, fully shown";
  world.seconds(2.5);
  const View v = view(world);
  EXPECT_FALSE(world.map().animating);
  // The fade is 1 - t without a clamp, so it may end slightly below zero, while the clamped
  // terrain radius below is exactly 0.
  EXPECT_LE(v.skyFade, 0.0f);
  EXPECT_EQ(v.terrainRadius, 0.0f);
  EXPECT_EQ(v.cutoff, 500.0f);
  EXPECT_TRUE(v.gate && v.spaceCam && v.carMaskOnCar);
  EXPECT_EQ(v.gateScale, 1.0f);
  // The index of the level that was just left is kept for later.
  EXPECT_EQ(world.map().previousLevel, 0);
}

TEST_F(MenuStart, AnEndStartedDuringAStartTakesOverAndEndsBetweenLevels) {
  world.frames(1);
  MapManager::lastLevel();
  // Half way through the second stage, when sky and terrain are partly shown.
  world.seconds(1.5);  // in the fade-in
  MapManager::ReturnToMenu();
  // Longer than either transition needs, so a start still running underneath would have time to
  // switch the space camera off or send its report.
  world.seconds(3);
  const View v = view(world);
  EXPECT_FALSE(world.map().animating);
  EXPECT_TRUE(v.spaceCam && v.gate && v.carMaskOnCar);
  EXPECT_EQ(v.terrainRadius, 0.0f);
  EXPECT_EQ(v.gateScale, 1.0f);
  EXPECT_TRUE(world.progression().empty()) << "the cut-short start never began a run";
}

// The transitions are the heaviest frames to draw: the scene's services
// carry that for as long as one runs (the render scale steps down ahead of
// them), including one cut short by another, and not a frame longer.
TEST_F(MenuStart, TheServicesHearOfHeavyFramesWhileATransitionRuns) {
  // Held by reference so that each check below reads the flag's present value; a copy would keep
  // the one from the menu.
  const engine::Services& services = world.map().scene().services();
  EXPECT_FALSE(services.heavyFrames) << "the menu";
  MapManager::lastLevel();
  EXPECT_TRUE(services.heavyFrames) << "from the frame the start is asked for";
  world.seconds(1.5);
  EXPECT_TRUE(services.heavyFrames);
  MapManager::ReturnToMenu();
  EXPECT_TRUE(services.heavyFrames) << "the end takes over";
  // Checks the flag before every step, so it must stay up for exactly as long as animating does.
  while (world.map().animating) {
    EXPECT_TRUE(services.heavyFrames);
    world.frames(1);
  }
  EXPECT_FALSE(services.heavyFrames) << "over with the transition";
  world.seconds(1);
  EXPECT_FALSE(services.heavyFrames);
}

TEST_F(MenuStart, EachGroupOfTenLevelsHasItsLook) {
  world.frames(1);
  auto& m = world.map();
  // The look is the index divided by ten: 9 gives 0 and 10 gives 1. Going back to index 0 at the
  // end also checks that the second look is taken off again.
  for (const auto& [index, look] : {std::pair{9, 0}, std::pair{10, 1}, std::pair{0, 0}}) {
    MapManager::selectLevel(index);
    // The wait is needed because selectLevel() is refused during a transition, so the next round
    // would otherwise keep the old level.
    world.seconds(2.5);
    EXPECT_EQ(m.colorIndex, look) << "level index " << index;
    EXPECT_EQ(m.terrain->materialTemplate, m.colors[look].groundMat);
    EXPECT_EQ(world.services.environment.skyboxMaterial, m.colors[look].SkyMat);
    // Goes through all the looks, so a probe left on from the previous one is caught as well.
    for (std::size_t i = 0; i < m.colors.size(); ++i)
      EXPECT_EQ(m.colors[i].probe->activeSelf(), static_cast<int>(i) == look) << "probe " << i;
    MapManager::ReturnToMenu();
    world.seconds(2.5);
  }
}

TEST(DirectPlay, ShowsTheSkyAtOnceAndRunsNoTransition) {
  // The start menu is not asked for here, so the world opens in the level at index 2.
  GameWorld world(levels(3), 2);
  world.load();
  world.frames(1);
  EXPECT_EQ(world.scene().shaderGlobals().getFloat("_SkyboxFade"), 1.0f);
  EXPECT_FALSE(world.map().animating);
  EXPECT_TRUE(world.progression().empty());
  EXPECT_FALSE(world.car().paused || world.car().levelEnded);
}

TEST(DirectPlay, OpensDressedInTheLookOfTheCurrentLevelsGroup) {
  for (const auto& [index, look] : {std::pair{9, 0}, std::pair{10, 1}}) {
    GameWorld world(levels(12), index);
    // No frame is stepped after this, so the look must already be in place when load() returns.
    world.load();
    EXPECT_EQ(world.services.environment.skyboxMaterial, world.settings.looks[look].skyMaterial) << index;
    EXPECT_EQ(world.map().terrain->materialTemplate, world.settings.looks[look].groundMaterial) << index;
  }
}

TEST(DisolverCurve, SitsOnTheRoadUnderTheCarWhilePlaying) {
  GameWorld world(levels(1));
  world.load();
  world.seconds(1);
  game::DisolverCurve& curve = *world.map().carDisolver;
  ASSERT_FALSE(curve.followTarget);
  const glm::vec3 car = world.car().transform().position();
  // The road runs along x = 0, so the mask sits on its centre line and only keeps level with the
  // car along z, within half a unit.
  EXPECT_NEAR(curve.transform().position().x, 0.0f, 1e-3);
  EXPECT_NEAR(curve.transform().position().z, car.z, 0.5f);
  // The default road is 6 wide, and the mask's radius equals that width.
  EXPECT_EQ(curve.disolver->radius(), 6.0f);
  // When following is on, the mask leaves the road and takes the car's exact position from the
  // next frame.
  curve.followTarget = true;
  world.frames(1);
  EXPECT_EQ(curve.transform().position(), world.car().transform().position());
}

}  // namespace
