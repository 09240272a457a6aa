#include "support/GameWorld.h"

#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using game::MapManager;
using testing_support::GameWorld;
using testing_support::straightLevel;

TEST(CubePercentage, DividesFirstInSinglePrecisionThenRoundsDown) {
  const std::tuple<int, int, int> cases[] = {
      {2, 3, 66}, {5, 5, 100}, {0, 5, 0}, {53, 100, 52}, {0, 0, 0}, {3, 0, std::numeric_limits<int>::min()}};
  for (const auto& [n, total, percent] : cases)
    EXPECT_EQ(MapManager::cubePercentage(n, total), percent) << n << "/" << total;
}

std::vector<game::LevelData> fiveLevels() {
  std::vector<game::LevelData> out;
  for (int i = 0; i < 5; ++i) out.push_back(straightLevel("Level " + std::to_string(i + 1), 300));
  return out;
}

struct Completion : ::testing::Test {
  void play(GameWorld& world, int level, int cubes) {
    world.frames(1);
    if (MapManager::getCurrentLevelIndex() != level) {
      MapManager::selectLevel(level);
      world.seconds(2.5);
    }
    for (int i = 0; i < cubes; ++i) world.level(level).cubes()[static_cast<std::size_t>(i)]->collect();
  }
};

TEST_F(Completion, ThePortalKeepsTheBestProgressReportsAndDissolves) {
  GameWorld world(fiveLevels(), 3);
  world.store().setInt("maxLevel", 1);
  world.load();
  play(world, 3, 2);
  game::Car::endLevel();
  MapManager::EndLevel();

  EXPECT_EQ(world.store().getInt("maxLevel", 0), 3);
  EXPECT_EQ(world.store().getInt("datacubes-3", 0), 2);
  EXPECT_FALSE(world.level(3).portal->child(0).gameObject().activeSelf()) << "the gate shatters";
  const auto events = world.progression();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "complete");
  EXPECT_EQ(events[0]["progression02"], "4");
  EXPECT_EQ(events[0]["score"], 66);
  EXPECT_EQ(game::UIManager::instance->screen, "loading");
  EXPECT_EQ(game::UIManager::instance->datacubes->text, "2/3");
  EXPECT_EQ(game::UIManager::instance->levelName->text, "Level 4");
  EXPECT_TRUE(world.map().animating) << "the end transition runs";
  world.seconds(2.5);
  EXPECT_FALSE(world.map().animating);
  EXPECT_EQ(world.map().previousLevel, 3);

  // Going on starts the next level and switches the finished one off.
  world.map().nextLevel();
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 4);
  EXPECT_FALSE(world.level(3).gameObject().activeSelf());
}

TEST_F(Completion, ProgressIsNeverLoweredAndBestCountsAreKeptPerMode) {
  struct Case {
    int storedMax, level, cubes;
    bool hard;
    int expectMax;
    const char* key;
    int storedCubes, expectCubes;
  };
  const Case cases[] = {
      {0, 0, 1, false, 0, "datacubes-0", 0, 1},      // the first level writes no maxLevel
      {5, 3, 1, false, 5, "datacubes-3", 2, 2},      // an earlier level lowers nothing
      {2, 3, 3, true, 3, "datacubes-hard-3", 0, 3},  // hard mode's own key
      {2, 2, 2, false, 2, "datacubes-2", 2, 2},      // an equal count writes nothing
  };
  for (const auto& c : cases) {
    GameWorld world(fiveLevels(), c.level, c.hard);
    world.store().setInt("maxLevel", c.storedMax);
    world.store().setInt(c.key, c.storedCubes);
    world.load();
    play(world, c.level, c.cubes);
    game::Car::endLevel();
    MapManager::EndLevel();
    EXPECT_EQ(world.store().getInt("maxLevel", -1), c.expectMax) << c.key;
    EXPECT_EQ(world.store().getInt(c.key, -1), c.expectCubes) << c.key;
    EXPECT_EQ(world.progression().back()["progression01"], c.hard ? "hard" : "easy");
  }
}

// A second copy of the game on the same data folder saved more progress after this one loaded it.
TEST_F(Completion, BestValuesSavedByAnotherCopyMeanwhileAreNeverLowered) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "neon-completion-two-copies";
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "store.db";
  {
    GameWorld world(fiveLevels(), 2, false, engine::KeyValueStore::open(file));
    world.store().setInt("maxLevel", 1);
    world.store().setInt("datacubes-2", 1);
    world.load();
    engine::KeyValueStore::open(file)->setInt("maxLevel", 4);
    engine::KeyValueStore::open(file)->setInt("datacubes-2", 3);
    play(world, 2, 2);
    game::Car::endLevel();
    MapManager::EndLevel();
    EXPECT_EQ(world.store().getInt("maxLevel", 0), 4);
    EXPECT_EQ(world.store().getInt("datacubes-2", 0), 3);
  }
  auto saved = engine::KeyValueStore::open(file);
  EXPECT_EQ(saved->getInt("maxLevel", 0), 4);
  EXPECT_EQ(saved->getInt("datacubes-2", 0), 3);
  saved.reset();
  std::filesystem::remove_all(folder);
}

TEST_F(Completion, ASkipCountsAsACompletionAndLeadsStraightIntoTheNextLevel) {
  GameWorld world(fiveLevels(), 1);
  world.load();
  play(world, 1, 1);
  game::Car::pauseGame();  // the skip screen pauses the run
  MapManager::skipReward();
  MapManager::skipReward();  // a second reward within the same skip is absorbed
  EXPECT_FALSE(world.car().paused) << "closing the skip screen resumes the car";
  EXPECT_EQ(world.store().getInt("maxLevel", 0), 1);
  EXPECT_EQ(world.store().getInt("datacubes-1", 0), 1);
  auto events = world.progression();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "complete");
  EXPECT_EQ(events[0]["score"], 33);
  EXPECT_TRUE(world.level(1).portal->child(0).gameObject().activeSelf()) << "a skip shatters nothing";
  EXPECT_NE(game::UIManager::instance->screen, "loading");

  world.seconds(2.2);  // the end transition, then nextLevel
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 2);
  EXPECT_FALSE(world.map().skipped) << "the next level cleared the skip";
  world.seconds(2.5);
  events = world.progression();
  EXPECT_EQ(events.back()["status"], "start");
  EXPECT_EQ(events.back()["progression02"], "3");
}

// A skip cut short by another transition must not swallow the next reward:
// that one is a new ad watched for a new skip.
TEST_F(Completion, AfterAnInterruptedSkipTheNextRewardSkipsAgain) {
  struct Case {
    const char* what;
    void (*interrupt)();
  };
  const Case cases[] = {
      {"the menu opened during the skip", [] { MapManager::ReturnToMenu(); }},
      {"the car reaching the portal during the skip",
       [] {
         game::Car::endLevel();
         MapManager::EndLevel();
       }},
  };
  for (const auto& c : cases) {
    GameWorld world(fiveLevels(), 1);
    world.load();
    play(world, 1, 0);
    MapManager::skipReward();
    world.seconds(0.5);
    c.interrupt();
    world.seconds(2.5);
    EXPECT_FALSE(world.map().skipped)
        << c.what << ": the cut-short skip promises no level without an interstitial";

    play(world, 3, 1);       // from the between-levels view into another level
    game::Car::pauseGame();  // the skip screen
    MapManager::skipReward();
    EXPECT_FALSE(world.car().paused) << c.what;
    EXPECT_EQ(world.store().getInt("datacubes-3", 0), 1) << c.what;
    const auto events = world.progression();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["status"], "complete") << c.what;
    EXPECT_EQ(events.back()["progression02"], "4") << c.what;
    world.seconds(2.2);
    EXPECT_EQ(MapManager::getCurrentLevelIndex(), 4) << c.what;
  }
}

// A skip taken just before the portal: the car's run ends with the skip,
// so it cannot drive through the portal while the level dissolves and
// complete the level a second time.
TEST_F(Completion, ASkipJustBeforeThePortalCompletesTheLevelOnce) {
  auto levels = fiveLevels();
  levels[1] = straightLevel("Short", 120);
  GameWorld world(levels, 1);
  world.load();
  play(world, 1, 0);
  const glm::vec3 portal = world.level(1).portal->position();
  int frames = 0;
  while (glm::distance(world.car().transform().position(), portal) > 12.0f && frames < 1800) {
    world.frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 1800) << "the car drives to the portal";
  MapManager::skipReward();
  world.seconds(4);
  const auto levelEvents = world.traced("level");
  ASSERT_EQ(levelEvents.size(), 1u) << "one end of the level, the skip";
  EXPECT_EQ(levelEvents[0]["event"], "skipped");
  int completions = 0;
  for (const auto& event : world.progression()) completions += event["status"] == "complete";
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 2) << "the skip goes on to the next level";
}

TEST_F(Completion, SkippingTheLastLevelEndsOnTheEndScreenInsideTheList) {
  GameWorld world(fiveLevels(), 4);
  world.load();
  play(world, 4, 0);
  MapManager::skipReward();
  world.seconds(3);
  EXPECT_EQ(MapManager::getCurrentLevelIndex(), 4);
  EXPECT_EQ(game::UIManager::instance->screen, "end");
  // The end screen shows the cubes of the skipped attempt.
  EXPECT_EQ(game::UIManager::instance->datacubes->text,
            std::to_string(game::DataCube::numberCollected) + "/3");
  EXPECT_FALSE(world.map().skipped);
  EXPECT_FALSE(world.map().animating);
}

// After the skip of the last level nothing is left to drive to: the car
// must neither respawn on a road that bends away (a "fail" each time) nor
// reach the portal and complete the level a second time.
TEST_F(Completion, SkippingTheLastLevelLeavesTheCarAtRest) {
  const game::LevelData lastLevels[] = {testing_support::bendLevel("Bend"), straightLevel("Short", 120)};
  for (const auto& last : lastLevels) {
    auto levels = fiveLevels();
    levels.back() = last;
    GameWorld world(levels, 4);
    world.load();
    play(world, 4, 0);
    MapManager::skipReward();
    world.seconds(2.2);
    ASSERT_EQ(game::UIManager::instance->screen, "end") << last.name << ": the skip has ended";
    world.seconds(3);
    EXPECT_EQ(world.car().rigidbody->speed(), 0.0f) << last.name;
    const auto progressionBefore = world.progression().size();
    const glm::vec3 rested = world.car().transform().position();
    world.seconds(20);
    EXPECT_EQ(world.progression().size(), progressionBefore) << last.name << ": no respawn, no completion";
    EXPECT_TRUE(world.traced("level").size() == 1 && world.traced("level")[0]["event"] == "skipped")
        << last.name;
    EXPECT_EQ(world.car().transform().position(), rested) << last.name;
    EXPECT_EQ(game::UIManager::instance->screen, "end") << last.name;
  }
}

}  // namespace
