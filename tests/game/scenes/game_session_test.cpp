#include "support/GameWorld.h"

#include "game/audio/MusicManager.h"
#include "game/level/CustomSave.h"
#include "game/render/VHSFeature.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/GAEvents.h"
#include "game/services/Rating.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameWorld;
using testing_support::straightLevel;

// Every manager's class-wide instance, in one list to compare.
std::vector<const void*> instances() {
  return {game::MapManager::instance,   game::Car::instance,   game::UIManager::instance,
          game::MusicManager::instance, game::Ads::instance,   game::Analytics::instance,
          game::GAEvents::instance,     game::Rating::instance};
}

TEST(GameSession, ASecondSessionInTheSameProcessStartsClean) {
  std::vector<const void*> first;
  {
    GameWorld world({straightLevel("Level 1"), straightLevel("Level 2")}, 0, /*hardmode=*/true);
    world.load();
    world.seconds(4.0);  // far enough to drive through the first cube
    ASSERT_GT(game::DataCube::numberCollected, 0);
    game::MapManager::hardmodeUnlocked = true;
    game::CustomSave::SetInt("maxLevel", 2);
    first = instances();
    for (const void* instance : first) EXPECT_NE(instance, nullptr);
  }
  // Between sessions nothing of the first is left.
  for (const void* instance : instances()) EXPECT_EQ(instance, nullptr);
  EXPECT_FALSE(game::MapManager::hardmode);
  EXPECT_FALSE(game::MapManager::hardmodeUnlocked);
  EXPECT_EQ(game::DataCube::numberCollected, 0);

  GameWorld second({straightLevel("Level 1")});
  second.load();
  // Rating starts once the remote values are active, a few frames in.
  second.frames(5);
  EXPECT_FALSE(game::MapManager::hardmode);
  EXPECT_FALSE(game::MapManager::hardmodeUnlocked);
  EXPECT_EQ(game::DataCube::numberCollected, 0);
  EXPECT_EQ(game::CustomSave::GetInt("maxLevel", -1), -1)
      << "CustomSave forwards to the second session's store";
  game::CustomSave::SetInt("maxLevel", 1);
  EXPECT_EQ(second.store().getInt("maxLevel", -1), 1);
  const auto now = instances();
  for (const void* instance : now) EXPECT_NE(instance, nullptr);
  EXPECT_EQ(game::MapManager::instance, &second.map());
  // Progression events reach the second session's trace.
  game::GAEvents::levelFail(0, false);
  const auto events = second.progression();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "fail");
}

// The VHS switch is class-wide too: a session whose player turned it off
// must not leave the next session's screen without it before that session
// has read its own store.
TEST(GameSession, TheVhsEffectIsOffForAPlayerWhoTurnedItOffAndBackOnForTheNextSession) {
  {
    GameWorld first({straightLevel("Level 1")});
    first.store().setInt("vhs", 0);
    first.load();
    first.frames(1);
    ASSERT_FALSE(game::VHSFeature::isEnabled);
  }
  EXPECT_TRUE(game::VHSFeature::isEnabled) << "cleared with the session that turned it off";
  GameWorld second({straightLevel("Level 1")});
  EXPECT_TRUE(game::VHSFeature::isEnabled) << "a new session starts with the default";
  second.load();
  second.frames(1);
  EXPECT_TRUE(game::VHSFeature::isEnabled);
}

}  // namespace
