/*
 * Builds a small game world and checks how the level manager, the data cubes, the portal and the
 * save keys behave in it. The world tests follow one order: construct a GameWorld, adjust its
 * store if needed, call load() to bring the scene up, then step frames or seconds and read the
 * results. The manager's queries are static and answer for the world that is loaded, while single
 * levels are reached through world.level(i). Reports of starts and fails are read back from
 * world.progression().
 */
#include "support/GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/path/BezierPath.h"
#include "engine/scene/GameObject.h"
#include "game/level/SaveKeys.h"

#include <gtest/gtest.h>

namespace {

using game::MapManager;
using testing_support::GameWorld;
using testing_support::straightLevel;

// The levels differ so that an answer shows which one it came from: the second has its own length,
// width and top speeds, and the third has no cubes at all.
std::vector<game::LevelData> threeLevels() {
  auto a = straightLevel("Level 1");
  auto b = straightLevel("Level 2", 300, 5);
  b.maxSpeed = 21;
  b.maxSpeedHard = 30;
  auto c = straightLevel("Level 3", 200, 4);
  c.dataCubes = {};
  return {a, b, c};
}

TEST(MapManager, RegistersLevelsInChildOrderAndAnswersTheCurrentLevel) {
  // The second argument is the index of the level the world opens on, here the middle one, so an
  // answer taken from the first or last level would not match.
  GameWorld world(threeLevels(), 1);
  world.load();
  ASSERT_EQ(MapManager::getLevels().size(), 3u);
  EXPECT_EQ(MapManager::getLevels()[2]->gameObject().name(), "Level 3");
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 1);
  EXPECT_FLOAT_EQ(MapManager::getCurrentMinSpeed(), 15);
  EXPECT_FLOAT_EQ(MapManager::getCurrentMaxSpeed(), 21);
  EXPECT_FLOAT_EQ(MapManager::getCurrentRoadWidth(), 5);
  ASSERT_NE(MapManager::getCurrentPath(), nullptr);
  EXPECT_NEAR(MapManager::getCurrentPath()->length(), 300, 0.5);
  // The level created last publishes the road material's tiling.
  EXPECT_EQ(world.scene().shaderGlobals().getVector("_RoadTilling"),
            glm::vec4(5, MapManager::getCurrentPath()->length() / 10.0f, 0, 0));

  // Set after load() on purpose: the speed queries look at the flag when they are called, so the
  // top speed goes from 21 to 30 without a reload.
  MapManager::hardmode = true;
  EXPECT_FLOAT_EQ(MapManager::getCurrentMinSpeed(), 15) << "hard mode changes only the top speed";
  EXPECT_FLOAT_EQ(MapManager::getCurrentMaxSpeed(), 30);
}

TEST(MapManager, QueriesAnswerZeroWithoutAManagerOrWithANegativeIndex) {
  // Holds only if the world of an earlier test in the same process cleared the static pointer when
  // it was destroyed.
  EXPECT_EQ(MapManager::instance, nullptr);
  EXPECT_EQ(MapManager::getCurrentMaxSpeed(), 0.0f);
  EXPECT_EQ(MapManager::getCurrentPath(), nullptr);
  GameWorld world(threeLevels());
  world.load();
  // Now a manager exists and three levels are registered, so the zeros below can come only from
  // the handling of the index.
  world.map().levelIndex = -1;
  EXPECT_EQ(MapManager::getCurrentMinSpeed(), 0.0f);
  EXPECT_EQ(MapManager::getCurrentMaxSpeed(), 0.0f);
  EXPECT_EQ(MapManager::getCurrentRoadWidth(), 0.0f);
  EXPECT_EQ(MapManager::getCurrentPath(), nullptr);
}

TEST(MapManager, HardModeIsUnlockedByThePresenceOfTheKeyWhateverItHolds) {
  for (const bool present : {false, true}) {
    GameWorld world(threeLevels());
    // The stored value is 0, so code that read the number as a flag would report hard mode as
    // locked and fail here.
    if (present) world.store().setInt("hardUnlocked", 0);
    world.load();
    EXPECT_EQ(MapManager::hardmodeUnlocked, present);
  }
}

TEST(MapManager, LevelsNeverSwitchedOnCountTheirCubesAllTheSame) {
  GameWorld world(threeLevels());
  world.load();
  EXPECT_EQ(world.level(0).getCubesNumber(), 3);
  // The level list asks for the counts of levels not on show.
  EXPECT_EQ(world.level(1).getCubesNumber(), 3);
  EXPECT_EQ(world.level(2).getCubesNumber(), 0);
  // Switching the level on makes it gather its cubes after they were already counted. Gathering
  // must replace the earlier result, since adding to it would give 6.
  MapManager::selectLevel(1);
  EXPECT_EQ(world.level(1).getCubesNumber(), 3) << "its creation gathers the same cubes";
}

TEST(MapManager, SelectLevelSwitchesThePreviousLevelOffAndStartsTheChosenOne) {
  GameWorld world(threeLevels());
  world.load();
  world.frames(2);
  MapManager::selectLevel(2);
  EXPECT_FALSE(world.level(0).gameObject().activeSelf());
  EXPECT_TRUE(world.level(2).gameObject().activeSelf());
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 2);
  EXPECT_TRUE(world.progression().empty()) << "the start is reported when the transition ends";
  // The car is moved to the level's first child, the spawn point, in the call itself and not when
  // the transition ends.
  EXPECT_EQ(world.car().transform().position(), world.level(2).gameObject().child(0).transform().position());
  // Long enough to outlast a start transition, which takes two stages of one second each.
  world.seconds(2.5);
  const auto events = world.progression();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["status"], "start");
  // Reports number the levels from one, so index 2 is sent as "3".
  EXPECT_EQ(events.back()["progression02"], "3");
}

TEST(MapManager, NavigationIsRefusedWhileAnimating) {
  GameWorld world(threeLevels());
  world.load();
  // Setting the flag by hand stands for a running transition. Each of the three calls below would
  // otherwise change the level or send a report.
  world.map().animating = true;
  MapManager::selectLevel(1);
  world.map().nextLevel();
  MapManager::retryPaused();
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 0);
  EXPECT_TRUE(world.progression().empty());
}

TEST(MapManager, SkippedClearsOnTheNextLevelOnly) {
  GameWorld world(threeLevels());
  world.load();
  world.map().skipped = true;
  // Moves from index 0 to 1, and the mark set for the level left behind must not carry over to the
  // new one.
  world.map().nextLevel();
  EXPECT_FALSE(world.map().skipped);
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 1);
}

TEST(MapManager, FailedReportsAFailAndResetsTheLevelsCubesAndGate) {
  GameWorld world(threeLevels());
  world.load();
  world.frames(1);
  game::Level& level = world.level(0);
  // Two of the three cubes are taken and the gate is broken, so there is something for failed() to
  // undo.
  level.cubes()[0]->collect();
  level.cubes()[1]->collect();
  level.shatter();
  // Stops the test here if nothing was counted, because the zero expected after failed() would
  // then prove nothing.
  ASSERT_EQ(game::DataCube::numberCollected, 2);
  MapManager::failed();
  EXPECT_EQ(game::DataCube::numberCollected, 0);
  // Goes over the third cube as well, which was never collected and must come through the reset
  // unchanged.
  for (auto* cube : level.cubes()) {
    EXPECT_FALSE(cube->collected());
    EXPECT_TRUE(cube->cube->gameObject().activeSelf());
  }
  EXPECT_TRUE(level.portal->child(0).gameObject().activeSelf());
  const auto events = world.progression();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "fail");
  EXPECT_EQ(events[0]["progression01"], "easy");
  EXPECT_EQ(events[0]["progression02"], "1");
}

TEST(MapManager, RetryPausedReportsAFailAndPutsTheCarBackOnTheSpawnPoint) {
  // On the second level: on the first, the new run opens the tutorial, which holds the car.
  GameWorld world(threeLevels(), 1);
  world.load();
  world.seconds(1);
  // The car must first be well away from the spawn point, or the position check below would pass
  // without any reset.
  ASSERT_GT(world.car().transform().position().z, 10.0f);
  MapManager::retryPaused();
  EXPECT_EQ(world.car().transform().position(), world.level(1).gameObject().child(0).transform().position());
  EXPECT_FALSE(world.car().paused);
  // Giving up a run counts as a fail, and the new run has sent no start report by this point.
  ASSERT_EQ(world.progression().size(), 1u);
  EXPECT_EQ(world.progression()[0]["status"], "fail");
}

// The pitch follows the order of collecting, not the cube's index: cube 0 is first and gets 1.2,
// cube 2 is second and gets 1.3. The repeated call on cube 0 must neither count, which would make
// the total 3, nor play the sound again.
TEST(DataCube, CollectsOnceAndEachCubeRingsHigher) {
  GameWorld world(threeLevels());
  world.load();
  world.frames(1);
  const auto& cubes = world.level(0).cubes();
  cubes[0]->collect();
  cubes[0]->collect();
  cubes[2]->collect();
  EXPECT_EQ(game::DataCube::numberCollected, 2);
  EXPECT_FLOAT_EQ(cubes[0]->audioSource->pitch, 1.2f);
  EXPECT_FLOAT_EQ(cubes[2]->audioSource->pitch, 1.3f);
  EXPECT_EQ(cubes[0]->audioSource->playCount(), 1);
  EXPECT_FALSE(cubes[0]->cube->gameObject().activeSelf());
  EXPECT_FALSE(cubes[0]->matrix->isPlaying());
  // Cube 1 was not touched, so its effect must still run; collecting stops the effect of that one
  // cube only.
  EXPECT_TRUE(cubes[1]->matrix->isPlaying());
}

TEST(DataCube, SpinsOnlyWhileNotCollected) {
  GameWorld world(threeLevels());
  world.load();
  world.frames(1);
  auto* spinning = world.level(0).cubes()[0];
  auto* taken = world.level(0).cubes()[1];
  taken->collect();
  const glm::quat before = spinning->cube->localRotation;
  const glm::quat takenBefore = taken->cube->localRotation;
  world.frames(60);  // a second at 180 degrees per second
  // Measures the turn relative to the starting orientation, so the angle the cube had at the
  // snapshot does not matter. Half a turn takes the forward axis (0, 0, 1) to (0, 0, -1), which is
  // why z is compared with -1.
  const glm::vec3 f = glm::inverse(before) * spinning->cube->localRotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.z, -1.0f, 1e-3) << "turned half way round";
  EXPECT_EQ(takenBefore, taken->cube->localRotation);
}

TEST(Portal, SnapsOntoTheRoadAsWideAsItAndFacingAlongIt) {
  auto level = straightLevel("Level 1");
  // The authored position is only a hint: x goes from 3 to 0 and y from 7 to 2, while z stays at
  // 300, the place along the road.
  level.portal = {3, 7, 300};  // off to the side and above
  GameWorld world({level});
  world.load();
  world.frames(1);
  engine::Transform& portal = *world.level(0).portal;
  EXPECT_NEAR(portal.position().x, 0, 1e-3);
  EXPECT_NEAR(portal.position().y, 2, 1e-3);
  EXPECT_NEAR(portal.position().z, 300, 1e-2);
  // The scale is the road's width divided by 5, so a road 6 wide gives 1.2.
  EXPECT_FLOAT_EQ(portal.localScale.x, 6.0f / 5.0f);
  const glm::vec3 facing = portal.forward();
  EXPECT_NEAR(facing.z, 1.0f, 1e-4);
}

// Both modes keep separate entries for the same level, and the index is zero-based and not padded.
// Changing the form of these strings would leave values saved under the old keys unread.
TEST(SaveKeys, DataCubeKeysConcatenateModeAndIndex) {
  EXPECT_EQ(game::keys::dataCubes(0, false), "datacubes-0");
  EXPECT_EQ(game::keys::dataCubes(0, true), "datacubes-hard-0");
  EXPECT_EQ(game::keys::dataCubes(9, true), "datacubes-hard-9");
}

}  // namespace
