// The committed levels (what players get) keep the road rules and the
// difficulty ramp.
#include "engine/path/BezierPath.h"
#include "game/level/LevelFile.h"
#include "tools/levelgen/LevelRecipe.h"
#include "tools/levelgen/RoadRules.h"
#include "tools/levelgen/RoadShape.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

const std::string kLevels = std::string(NEON_SOURCE_DIR) + "/assets/levels";

// Height is left out, so a road passing over another one counts as touching it, however far above
// it runs.
float groundDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Brute force over the road's vertices: the nearest two that are more than
// `span` apart along the road.
float closestApproach(const engine::BezierPath& path, float span) {
  // Distances grow along the road, so with j after i the difference is never negative.
  // Neighbouring vertices are always close and would hide a real approach, which is why pairs
  // within the span are skipped. If no pair is further apart than that, the result stays 1e9 and
  // passes any clearance check.
  float closest = 1e9f;
  const auto& p = path.positions();
  const auto& d = path.distances();
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j)
      if (d[j] - d[i] > span) closest = std::min(closest, groundDistance(p[i], p[j]));
  return closest;
}

// Reads the levels from disk once for the whole suite. All the tests share that one list, so they
// must not change it.
class CommittedLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = game::loadLevelList(kLevels, &error);
    ASSERT_TRUE(loaded) << error;
    levels = new std::vector<game::LevelData>(std::move(*loaded));
  }
  static void TearDownTestSuite() { delete levels; }
  static std::vector<game::LevelData>* levels;
};
std::vector<game::LevelData>* CommittedLevels::levels = nullptr;

// Shows that the clearance check can fail at all, without which its passing on the committed
// levels would mean little. The two legs run 8 apart on the ground, while the points at z = 60 are
// more than 120 apart along the road.
TEST(RoadClearance, AHairpinThatFoldsBackOntoItsRoadIsCaught) {
  // Out along +z, round a tight bend and back 8 units to the side.
  const auto path = engine::BezierPath::build(
      {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}, {4, 0, 126}, {8, 0, 120}, {8, 0, 60}, {8, 0, 0}});
  ASSERT_TRUE(path);
  EXPECT_LT(closestApproach(*path, static_cast<float>(levelgen::adjacentSpan(4.0))),
            levelgen::clearance(4.0));
}

TEST(RoadView, TheAngleFromTheCamerasViewIsMeasuredOnTheRoadAsBuilt) {
  // Straight along +z, a quarter circle of radius 50 to the right, then along +x.
  std::vector<glm::vec3> points = {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}};
  // Starts at 10 because 0 degrees would repeat the point (0, 0, 40) already in the list. 90
  // degrees gives (50, 0, 90), from where the road goes on along +x.
  for (int degrees = 10; degrees <= 90; degrees += 10)
    points.push_back({50.0f - 50.0f * std::cos(glm::radians(static_cast<float>(degrees))), 0.0f,
                      40.0f + 50.0f * std::sin(glm::radians(static_cast<float>(degrees)))});
  points.push_back({70, 0, 90});
  points.push_back({90, 0, 90});
  const auto path = engine::BezierPath::build(points);
  ASSERT_TRUE(path);
  const levelgen::RoadShape shape = levelgen::measureRoad(*path, levelgen::adjacentSpan(4.0));
  EXPECT_NEAR(shape.maxViewAngle, 90.0f, 2.0f);
  // The bend starts 40 along the road and its quarter circle is about 78.5 long, so it ends near
  // 118.5; the bound of 115 lies just before that.
  EXPECT_GT(shape.maxViewAngleAt, 40.0f + 50.0f * 1.5f) << "at the end of the bend";
  // The angle has no sign: a road heading 45 degrees to the left measures the same as one heading
  // 45 to the right. Straight back is the largest value, 180.
  const struct {
    glm::vec3 direction;
    float degrees;
  } cases[] = {{{0, 0, 1}, 0},  {{1, 0, 1}, 45},    {{-1, 0, 1}, 45},
               {{1, 0, 0}, 90}, {{-1, 0, -1}, 135}, {{0, 0, -1}, 180}};
  for (const auto& c : cases)
    EXPECT_NEAR(levelgen::viewAngle(glm::normalize(c.direction)), c.degrees, 1e-3f) << c.degrees;
}

TEST_F(CommittedLevels, AllFortyParseWithTheirLooks) {
  // Names count from 1 while the index counts from 0. The check also fixes the order: a list
  // sorted as text would put "Level 10" before "Level 2" and fail.
  ASSERT_EQ(levels->size(), static_cast<std::size_t>(levelgen::kLevelCount));
  for (std::size_t i = 0; i < levels->size(); ++i)
    EXPECT_EQ((*levels)[i].name, "Level " + std::to_string(i + 1));
  std::string error;
  const auto looks = game::loadLevelLooks(kLevels, levels->size(), &error);
  ASSERT_TRUE(looks) << error;
  // A set drops duplicates, so it has as many entries as there are looks only if no two looks
  // share a material.
  std::set<std::string> grounds, skies;
  for (const auto& look : *looks) {
    grounds.insert(look.groundMaterial);
    skies.insert(look.skyMaterial);
  }
  EXPECT_EQ(grounds.size(), looks->size()) << "each group of ten has its own ground";
  EXPECT_EQ(skies.size(), looks->size()) << "each group of ten has its own sky";
}

TEST_F(CommittedLevels, RoadsKeepClearOfThemselvesAndWithinWhatTheCarCanTake) {
  for (const auto& level : *levels) {
    SCOPED_TRACE(level.name);
    std::string error;
    const auto path = engine::BezierPath::build(level.roadPoints, {}, &error);
    ASSERT_TRUE(path) << error;
    // Both the clearance and the shape are measured with this span, which depends on the width and
    // so differs between levels.
    const auto span = static_cast<float>(levelgen::adjacentSpan(level.roadWidth));
    EXPECT_GE(closestApproach(*path, span), levelgen::clearance(level.roadWidth));
    const levelgen::RoadShape shape = levelgen::measureRoad(*path, span);
    // The hard mode's speed is used because it is never below the normal maximum, so a bend that
    // suits it suits both modes.
    EXPECT_GE(shape.minRadius, levelgen::tightestRadiusAllowed(level.maxSpeedHard, level.roadWidth))
        << "at " << shape.minRadiusAt;
    EXPECT_LE(shape.maxClimb, levelgen::kMaxClimb);
  }
}

// The follow camera keeps its world offset and looks along +z, where each
// road starts: a road that heads far from there shows the car from the side.
TEST_F(CommittedLevels, EveryRoadStaysWithinSixtyDegreesOfTheCamerasView) {
  // Taken over all the levels, so a single road beyond 40 degrees is enough and the others may be
  // straighter.
  float largest = 0.0f;
  for (const auto& level : *levels) {
    SCOPED_TRACE(level.name);
    EXPECT_EQ(level.spawnYaw, 0.0f) << "the camera's view is +z";
    const auto path = engine::BezierPath::build(level.roadPoints);
    ASSERT_TRUE(path);
    const levelgen::RoadShape shape = levelgen::measureRoad(*path, levelgen::adjacentSpan(level.roadWidth));
    EXPECT_LE(shape.maxViewAngle, levelgen::kMaxViewAngle) << "at " << shape.maxViewAngleAt;
    largest = std::max(largest, shape.maxViewAngle);
  }
  EXPECT_GT(largest, 40.0f) << "the roads still swing from side to side";
}

TEST_F(CommittedLevels, SpawnCubesAndPortalSitOnTheRoad) {
  for (const auto& level : *levels) {
    SCOPED_TRACE(level.name);
    const auto path = engine::BezierPath::build(level.roadPoints);
    ASSERT_TRUE(path);
    const glm::vec3 start = level.roadPoints.front();
    EXPECT_EQ(level.spawnPosition, start + glm::vec3(0.0f, 0.3f, 4.0f));
    const glm::vec3 ahead = path->directionAtDistance(0.0f);
    // x comes first in atan2 because yaw is measured from +z: a road along +z gives 0, one along
    // +x gives 90.
    EXPECT_NEAR(level.spawnYaw, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.01f);

    // The portal's position as a distance along the road. The road must go on for 10 to 20 units
    // behind it, so on a road 200 long the portal lies between 180 and 190.
    const float portalAlong = path->closestDistance(level.portal);
    EXPECT_LT(glm::distance(path->closestPoint(level.portal), level.portal), 0.05f);
    EXPECT_GE(path->length() - portalAlong, 10.0f);
    EXPECT_LE(path->length() - portalAlong, 20.0f);

    // Each cube must lie strictly further along than the one before, so two cubes at the same
    // distance fail as well.
    float last = 0.0f;
    for (const glm::vec3& cube : level.dataCubes) {
      // Cubes float one unit up. Taking that off first means the distance to the road's centre
      // line is purely sideways and can be held against half the width: at most 3.05 on a road 6
      // wide.
      const glm::vec3 below(cube.x, cube.y - 1.0f, cube.z);
      const engine::PathPoint onRoad = path->closest(below);
      EXPECT_GT(onRoad.distance, last) << "cubes run in road order";
      last = onRoad.distance;
      // The spawn is 4 units into the road, so 30 clear units after it end at 34.
      EXPECT_GE(onRoad.distance, 34.0f) << "clear of the first 30 units after the spawn";
      EXPECT_LE(onRoad.distance, portalAlong - 15.0f) << "clear of the portal";
      EXPECT_LE(glm::distance(onRoad.point, below), level.roadWidth * 0.5f + 0.05f);
      EXPECT_NEAR(below.y, onRoad.point.y, 0.05f) << "one unit above the road";
    }
  }
}

TEST_F(CommittedLevels, DifficultyRisesFromTheFirstLevelToTheLast) {
  const auto& all = *levels;
  float firstLength = 0.0f;
  float lastLength = 0.0f;
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].name);
    EXPECT_GE(all[i].maxSpeedHard, all[i].maxSpeed);
    // The first level has no predecessor to compare with, but its hard speed has been checked
    // above.
    if (i == 0) continue;
    // Neighbours may be equal, since the ramp can pause for a level or more. That it rises at all
    // is left to the comparisons of the first and last levels below.
    EXPECT_LE(all[i].roadWidth, all[i - 1].roadWidth);
    EXPECT_GE(all[i].minSpeed, all[i - 1].minSpeed);
    EXPECT_GE(all[i].maxSpeed, all[i - 1].maxSpeed);
    EXPECT_GE(all[i].dataCubes.size(), all[i - 1].dataCubes.size());
  }
  for (std::size_t i = 0; i < 10; ++i) {
    firstLength += engine::BezierPath::build(all[i].roadPoints)->length();
    // Counts back from the end: with 40 levels, i = 0 takes index 39 and i = 9 takes index 30.
    // Summing ten roads keeps one unusually long or short road from deciding the result.
    lastLength += engine::BezierPath::build(all[all.size() - 1 - i].roadPoints)->length();
  }
  EXPECT_GE(all.front().roadWidth - all.back().roadWidth, 2.0f);
  EXPECT_GT(all.back().maxSpeed, all.front().maxSpeed);
  EXPECT_GT(all.back().dataCubes.size(), 2 * all.front().dataCubes.size());
  EXPECT_GT(lastLength, 2.0f * firstLength) << "the last ten roads are much longer";
  int harder = 0;
  for (const auto& level : all) harder += level.maxSpeedHard > level.maxSpeed ? 1 : 0;
  // Multiplied before dividing, as 3 / 4 alone would be 0 in integers. For 40 levels at least 30
  // must be faster in hard mode; the rest may keep the same speed.
  EXPECT_GE(harder, static_cast<int>(all.size()) * 3 / 4) << "hard mode is faster on most levels";
}

}  // namespace
