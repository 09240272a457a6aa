/*
 * Runs the rating features inside a whole game world. The first test replaces the service that
 * opens addresses and follows a rate press to the address, the log and the traced events, once
 * with success and once with failure. The second lets a review prompt bring up its dialog and
 * closes it with a back press, reading the outcome from the screen object and the trace.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/Analytics.h"
#include "game/services/BuildSettings.h"
#include "game/services/Rating.h"
#include "game/ui/UIManager.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameWorld;
using testing_support::straightLevel;

TEST(RateTheGame, OpensTheStorePageThroughThePlatformAndSendsTheReviewedEvent) {
  GameWorld world({straightLevel("Level 1")});
  std::vector<std::string> opened;
  bool canOpen = true;
  // canOpen is captured by reference, so changing it between the two presses makes the second one
  // fail.
  world.services.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return canOpen;
  };
  world.load();
  world.frames(5);
  ASSERT_TRUE(game::Analytics::instance && game::Analytics::instance->valid);
  // Capturing starts after loading, so start-up lines do not disturb the count of one below.
  engine::LogCapture log;
  game::UIManager::instance->rate();
  canOpen = false;
  game::UIManager::instance->rate();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], game::storePageUrl());
  EXPECT_NE(opened[0].find(game::storePackageId()), std::string::npos);
  // Where nothing opens it, one line says so; the address is never logged.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "The store page cannot be opened here");
  world.frames(1);
  int reviewed = 0;
  // Lines without an "event" key fall back to an empty string, and each match adds one. Both
  // presses count, including the one that opened nothing.
  for (const auto& line : world.traced("analytics")) reviewed += line.value("event", "") == "Reviewed";
  EXPECT_EQ(reviewed, 2);
  const auto review = world.traced("review");
  ASSERT_EQ(review.size(), 2u);
  EXPECT_EQ(review[0]["opened"], true);
  EXPECT_EQ(review[1]["opened"], false);
}

}  // namespace

namespace {

TEST(ReviewDialog, ShowsOverTheScreensAndABackPressClosesIt) {
  GameWorld world({straightLevel("Level 1")});
  world.load();
  world.frames(5);
  ASSERT_NE(game::Rating::instance, nullptr);
  game::UIManager& ui = *game::UIManager::instance;
  ASSERT_NE(ui.reviewUI, nullptr);
  EXPECT_FALSE(ui.reviewUI->gameObject().activeSelf());
  // A cooldown of 1 makes the very next prompt the one that asks.
  game::Rating::instance->reviewCooldown = 1;
  game::Rating::promptReview();
  world.seconds(1.5);
  EXPECT_TRUE(ui.reviewUI->gameObject().activeSelf());
  EXPECT_EQ(world.traced("front").back()["screen"], "review");
  EXPECT_TRUE(ui.reviewUI->interactable);
  ui.back();
  world.seconds(0.5);
  EXPECT_FALSE(ui.reviewUI->gameObject().activeSelf());
  EXPECT_NE(world.traced("front").back()["screen"], "review");
  const auto review = world.traced("review");
  ASSERT_FALSE(review.empty());
  // Leaving with back is recorded as an answer of its own, and the asking state must end with it.
  EXPECT_EQ(review.back()["choice"], "close");
  EXPECT_FALSE(game::Rating::instance->IsTryingToAskForReview);
}

}  // namespace
