/*
 * Makes levels by trial: each attempt draws a road plan and its hills from a seeded random stream,
 * builds the anchors into the engine's curve and measures that curve. The first attempt that
 * breaks no rule ends the search. The seed comes from the level and attempt numbers alone, so a
 * level made by itself equals the same one made in the full set.
 */
#include "tools/levelgen/LevelGenerator.h"

#include "engine/path/BezierPath.h"
#include "tools/levelgen/Pickups.h"
#include "tools/levelgen/Random.h"
#include "tools/levelgen/RoadLayout.h"
#include "tools/levelgen/RoadRules.h"

#include <cstdio>

namespace levelgen {
namespace {

constexpr int kMaxAttempts = 64;
// The generator keeps a little more than the rule, so that rounding in the
// road's flattening never brings a bend onto the limit.
constexpr double kRadiusMargin = 1.05;

// Returns a text for the first rule broken, in the order tested here, or an empty string, which
// generateLevel takes as success.
std::string checkShape(const RoadShape& shape, const LevelRecipe& recipe) {
  char text[160];
  const double tightest = tightestRadiusAllowed(recipe.maxSpeedHard, recipe.width) * kRadiusMargin;
  if (shape.minRadius < tightest) {
    std::snprintf(text, sizeof text, "bend of radius %.1f at %.0f, under %.1f", shape.minRadius,
                  shape.minRadiusAt, tightest);
    return text;
  }
  if (shape.closestApproach < clearance(recipe.width)) {
    std::snprintf(text, sizeof text, "road passes %.1f from itself, under %.1f", shape.closestApproach,
                  clearance(recipe.width));
    return text;
  }
  if (shape.maxViewAngle > kMaxViewAngle) {
    std::snprintf(text, sizeof text, "road heads %.0f degrees from +z at %.0f, over %.0f", shape.maxViewAngle,
                  shape.maxViewAngleAt, kMaxViewAngle);
    return text;
  }
  if (shape.maxClimb > kMaxClimb) {
    std::snprintf(text, sizeof text, "climb of %.0f%%", shape.maxClimb * 100.0);
    return text;
  }
  return {};
}

}  // namespace

GeneratedLevel generateLevel(int number) {
  GeneratedLevel level;
  // recipeFor clamps the number, so 0 gives level 1; the seed and the name below use
  // `recipe.number` and so agree with the recipe.
  level.recipe = recipeFor(number);
  const LevelRecipe& recipe = level.recipe;
  // Remains the answer only when no attempt gets past layRoad.
  level.problem = "no layout fitted its bends without crowding the road";
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    level.attempts = attempt + 1;
    // One stream feeds the layout, then the hills, then the cubes. An extra draw in an early stage
    // shifts what the later ones get, and so changes the generated files.
    Random random(levelSeed(recipe.number, attempt));
    const auto plan = layRoad(recipe, random);
    if (!plan) continue;
    const HeightProfile heights = shapeHills(recipe, plan->length(), random);
    std::vector<glm::vec3> anchors = roadAnchors(*plan, heights);
    std::string error;
    const auto path = engine::BezierPath::build(anchors, {}, &error);
    if (!path) {
      level.problem = error;
      continue;
    }
    const RoadShape shape = measureRoad(*path, adjacentSpan(recipe.width));
    const std::string problem = checkShape(shape, recipe);

    game::LevelData& data = level.data;
    data.name = "Level " + std::to_string(recipe.number);
    data.roadWidth = recipe.width;
    data.minSpeed = recipe.minSpeed;
    data.maxSpeed = recipe.maxSpeed;
    data.maxSpeedHard = recipe.maxSpeedHard;
    const Spawn spawn = spawnOn(*path);
    data.spawnPosition = spawn.position;
    data.spawnYaw = spawn.yaw;
    data.dataCubes = placeDataCubes(*path, recipe, random);
    data.portal = portalOn(*path);
    data.roadPoints = std::move(anchors);
    // Stored even when a rule is broken, so if all 64 attempts fail the level still holds the last
    // road that could be measured.
    level.shape = shape;
    level.problem = problem;
    if (problem.empty()) break;
  }
  return level;
}

std::vector<GeneratedLevel> generateLevels() {
  std::vector<GeneratedLevel> levels;
  for (int number = 1; number <= kLevelCount; ++number) levels.push_back(generateLevel(number));
  return levels;
}

// The colours have two decimals at most, which is what formatNumber keeps; a finer value would be
// rounded in the file.
std::vector<game::LevelLook> groupLooks() {
  return {
      {"ground-cyan", "sky-midnight", {0.10f, 0.12f, 0.22f, 1.0f}},
      {"ground-magenta", "sky-dusk", {0.22f, 0.10f, 0.20f, 1.0f}},
      {"ground-amber", "sky-ember", {0.24f, 0.14f, 0.08f, 1.0f}},
      {"ground-green", "sky-aurora", {0.08f, 0.20f, 0.14f, 1.0f}},
  };
}

}  // namespace levelgen
