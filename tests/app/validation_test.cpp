/*
 * Drives whole levels with app::driveLevel and checks the LevelRun that comes back: whether the
 * portal was reached, how often the car respawned, how long it took and the pass verdicts. Good
 * roads must pass for the plain autopilot and for a driver with human limits, while a too-hard, an
 * undrivable and a too-short level each have to fail in their own way. Two of the tests also hand
 * a whole assets folder to app::validateLevels and expect 1 for its failing level. Levels are read
 * from JSON by loadLevelList, except for one built in code.
 */
#include "app/LevelValidation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Used for each direct driveLevel call. validateLevels is given no look, so the short-level test
// writes the same values into its own levels.json.
const game::LevelLook kLook{"ground-cyan", "sky-midnight", {0.1f, 0.1f, 0.2f, 1.0f}};

// Three hand-made roads of different shapes (an S, hills, switchbacks).
TEST(Validation, TheAutopilotDrivesTheHandMadeRoadsToTheirPortals) {
  std::string error;
  const auto levels =
      game::loadLevelList(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/handmade", &error);
  ASSERT_TRUE(levels) << error;
  for (const bool hard : {false, true}) {
    for (std::size_t i = 0; i < levels->size(); ++i) {
      // Level numbers start at 1, so index 0 is driven as level 1.
      const app::LevelRun run = app::driveLevel((*levels)[i], kLook, static_cast<int>(i) + 1, hard);
      EXPECT_TRUE(run.completed) << run.name << (hard ? " (hard)" : "");
      EXPECT_EQ(run.respawns, 0) << run.name;
      EXPECT_LT(run.seconds, app::timeLimitFor((*levels)[i]));
      // Zero seconds to rest is accepted; only a negative value fails.
      EXPECT_GE(run.secondsToRest, 0.0) << run.name << ": the car came to rest after the portal";
      EXPECT_TRUE(run.passed()) << run.name;
      // A quick player on keys drives them too.
      const app::LevelRun person = app::driveLevel((*levels)[i], kLook, static_cast<int>(i) + 1, hard,
                                                   app::validationDrivers()[1].human);
      // Index 1 is the driver with the 0.2 s reaction, so reordering the drivers changes who is
      // tested here.
      EXPECT_TRUE(person.passedClean())
          << run.name << (hard ? " (hard)" : "") << " by " << app::validationDrivers()[1].name;
    }
  }
}

// A slalom of quick bends on a narrow road: the autopilot's perfect hands
// get through it, a person's do not, and the validation fails it.
TEST(Validation, ALevelTooHardForAPersonFailsValidation) {
  // An assets root, not a level folder: loadLevelList needs its levels subfolder, validateLevels
  // the root itself.
  const auto assets = std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/too-hard";
  std::string error;
  const auto levels = game::loadLevelList(assets / "levels", &error);
  ASSERT_TRUE(levels) << error;
  ASSERT_EQ(levels->size(), 1u);
  // Without this clean run, the failures below could come from a broken road and not from human
  // limits.
  const app::LevelRun pilot = app::driveLevel((*levels)[0], kLook, 1, false);
  EXPECT_TRUE(pilot.passedClean()) << "the plain autopilot drives it";
  const auto& drivers = app::validationDrivers();
  ASSERT_GE(drivers.size(), 3u);
  // Starts at 1 to skip the plain autopilot, which has just passed.
  for (std::size_t d = 1; d < drivers.size(); ++d) {
    ASSERT_TRUE(drivers[d].covers(1));
    ASSERT_GT(drivers[d].human.reactionDelay, 0.0f) << drivers[d].name;
    EXPECT_TRUE(drivers[d].human.keys) << drivers[d].name;
    const app::LevelRun person = app::driveLevel((*levels)[0], kLook, 1, false, drivers[d].human);
    EXPECT_FALSE(person.passedClean()) << drivers[d].name;
    EXPECT_GT(person.respawns, 0) << drivers[d].name;
  }
  app::Options options;
  options.validateLevels = true;
  options.assetsDir = assets.string();
  EXPECT_EQ(app::validateLevels(options), 1);
  options.hard = true;
  EXPECT_EQ(app::validateLevels(options), 1);
}

TEST(Validation, APersonCoversEveryLevelAtOneReactionAndTheFirstTenAtASlowerOne) {
  const auto& drivers = app::validationDrivers();
  ASSERT_EQ(drivers.size(), 3u);
  EXPECT_EQ(drivers[0].human.reactionDelay, 0.0f) << "the plain autopilot";
  EXPECT_FALSE(drivers[0].human.keys);
  EXPECT_FLOAT_EQ(drivers[1].human.reactionDelay, 0.2f);
  EXPECT_TRUE(drivers[1].covers(1) && drivers[1].covers(40));
  EXPECT_FLOAT_EQ(drivers[2].human.reactionDelay, 0.3f);
  EXPECT_TRUE(drivers[2].human.keys);
  EXPECT_TRUE(drivers[2].covers(1) && drivers[2].covers(10));
  // With covers(10) true above, this pins the slower driver's last level at exactly 10.
  EXPECT_FALSE(drivers[2].covers(11));
  for (const auto& driver : drivers) EXPECT_TRUE(driver.covers(1)) << driver.name;
}

TEST(Validation, ALevelThatCannotBeDrivenIsReportedNotCompleted) {
  game::LevelData hairpin;
  hairpin.name = "Hairpin";
  // A bend far tighter than the car can turn at its speed, on a narrow road.
  hairpin.roadPoints = {{0, 0, 0}, {0, 0, 40}, {3, 0, 43}, {6, 0, 40}, {6, 0, 0}};
  hairpin.roadWidth = 1.5f;
  hairpin.minSpeed = 25;
  hairpin.maxSpeed = 30;
  hairpin.maxSpeedHard = 30;
  hairpin.spawnPosition = {0, 0.3f, 4};
  // The portal stands on the returning leg, 6 units across from the spawn, so following the road
  // there means taking the bend.
  hairpin.portal = {6, 0, 5};
  const app::LevelRun run = app::driveLevel(hairpin, kLook, 1, false);
  EXPECT_FALSE(run.completed);
  EXPECT_GT(run.respawns, 0);
  // A run that never completes has to last its time limit, give or take 0.1 s, and not stop at the
  // first respawn.
  EXPECT_GE(run.seconds, app::timeLimitFor(hairpin) - 0.1);
}

// The portal on the spawn point: the car reaches it at once. The run
// completes, yet it is no level.
TEST(Validation, ALevelThatEndsAtOnceFailsValidation) {
  const auto handmade = std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/handmade";
  const auto assets =
      std::filesystem::temp_directory_path() /
      ("neon-short-level-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // A failed ASSERT below returns before the final clean-up, so a folder left by an earlier run is
  // cleared first.
  std::filesystem::remove_all(assets);
  std::filesystem::create_directories(assets / "levels");
  std::ifstream in(handmade / "level01.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string portal = R"("portal": [0, 0, 332])";
  // The search text must match the file exactly; replace() at npos would throw.
  ASSERT_NE(text.find(portal), std::string::npos);
  text.replace(text.find(portal), portal.size(), R"("portal": [0, 0, 4])");
  // The unnamed stream closes at the end of its statement, so the file is complete before it is
  // loaded.
  std::ofstream(assets / "levels/level01.json") << text;
  std::ofstream(assets / "levels/levels.json")
      << R"({"levels": ["level01.json"], "looks": [{"ground": "ground-cyan", "sky": "sky-midnight", )"
      << R"("ambient": [0.1, 0.1, 0.2, 1]}]})";

  std::string error;
  const auto levels = game::loadLevelList(assets / "levels", &error);
  ASSERT_TRUE(levels) << error;
  const app::LevelRun run = app::driveLevel((*levels)[0], kLook, 1, false);
  EXPECT_TRUE(run.completed);
  EXPECT_LT(run.seconds, app::kShortestLevel);
  // Completing is not enough: the same run is completed, too short and therefore not passed.
  EXPECT_TRUE(run.tooShort());
  EXPECT_FALSE(run.passed());

  app::Options options;
  options.validateLevels = true;
  options.assetsDir = assets.string();
  EXPECT_EQ(app::validateLevels(options), 1);
  std::filesystem::remove_all(assets);
}

}  // namespace
