/*
 * Draws a road in three steps that the caller runs in order: the plan on the ground, a height
 * profile for the plan's length, and anchors that sample both at the same distances. Bends are
 * placed by trial, each checked against the road already laid and taken back if it does not fit.
 * When one bend runs out of tries the whole plan is given up, and the caller starts again with
 * another seed.
 */
#include "tools/levelgen/RoadLayout.h"

#include "tools/levelgen/LevelText.h"
#include "tools/levelgen/RoadRules.h"

#include <algorithm>
#include <cmath>

namespace levelgen {
namespace {

constexpr int kTriesPerBend = 24;
// Roads start on the flat so the first seconds are about steering only.
constexpr double kFlatStart = 50.0;

// Only samples from `from` on are tested, since the older road passed this test when it was laid.
bool fitsInWorld(const RoadPlan& plan, std::size_t from, const LevelRecipe& recipe) {
  return plan.reachFrom(from) <= kWorldReach &&
         plan.closestApproachFrom(from, adjacentSpan(recipe.width)) >= clearance(recipe.width);
}

}  // namespace

std::optional<RoadPlan> layRoad(const LevelRecipe& recipe, Random& random) {
  RoadPlan plan;
  plan.addStraight(kStartStraight);
  int lastSide = random.sign();
  // Stops once the end straight will bring the road to the recipe's length, so the finished road
  // may be longer but not shorter.
  while (plan.length() < recipe.length - kEndStraight) {
    bool placed = false;
    for (int attempt = 0; attempt < kTriesPerBend && !placed; ++attempt) {
      const std::size_t mark = plan.size();
      const double radius = random.range(recipe.bendRadius.lo, recipe.bendRadius.hi);
      double degrees = random.range(recipe.bendDegrees.lo, recipe.bendDegrees.hi);
      // Mostly swinging back the other way, now and then a second bend on
      // the same side.
      int side = random.chance(0.7) ? -lastSide : lastSide;
      if (std::fabs(plan.heading() + side * degrees) > recipe.maxHeading) side = -side;
      // Room left on the chosen side. At heading 30 with a limit of 40, a right bend of 20 would
      // reach 50, so it flips left, where the room is 70.
      const double room = recipe.maxHeading - side * plan.heading();
      degrees = std::min(degrees, room);
      // A bend cut to under half the smallest wanted turn is dropped. Nothing has been laid yet,
      // so there is nothing to truncate, but the try is used up.
      if (degrees < recipe.bendDegrees.lo * 0.5) continue;
      plan.addBend(radius, side * degrees);
      plan.addStraight(random.range(recipe.straight.lo, recipe.straight.hi));
      if (fitsInWorld(plan, mark, recipe)) {
        placed = true;
        lastSide = side;
      } else {
        plan.truncate(mark);
      }
    }
    if (!placed) return std::nullopt;
  }
  const std::size_t mark = plan.size();
  plan.addStraight(kEndStraight);
  if (!fitsInWorld(plan, mark, recipe)) return std::nullopt;
  return plan;
}

HeightProfile shapeHills(const LevelRecipe& recipe, double roadLength, Random& random) {
  HeightProfile heights;
  heights.addLevel(kFlatStart);
  const double crest = maxCrestCurvature(recipe.maxSpeedHard);
  // The last ramp may run past the road's end; roadAnchors samples only up to the plan's length,
  // so a road can end partway up a hill.
  while (heights.end() < roadLength) {
    heights.addLevel(random.range(recipe.flatBetweenHills.lo, recipe.flatBetweenHills.hi));
    // With a hill height of 10 and the road at 3, a target of 5 is a change of only 2, under the 4
    // required, and becomes -5.
    double target = random.range(-recipe.hillHeight, recipe.hillHeight);
    // A ramp of a few centimetres is not a hill: go the other way instead.
    if (std::fabs(target - heights.last()) < 0.4 * recipe.hillHeight)
      target = heights.last() > 0.0 ? -std::fabs(target) : std::fabs(target);
    heights.addRamp(target, recipe.maxSlope, crest, random.range(1.0, 1.5));
  }
  return heights;
}

std::vector<glm::vec3> roadAnchors(const RoadPlan& plan, const HeightProfile& heights) {
  // Rounding up keeps the spacing at or under kAnchorSpacing: 425 units give 43 spans of about
  // 9.88 and 44 anchors.
  const int spans = std::max(1, static_cast<int>(std::ceil(plan.length() / kAnchorSpacing)));
  std::vector<glm::vec3> anchors;
  anchors.reserve(static_cast<std::size_t>(spans) + 1);
  for (int i = 0; i <= spans; ++i) {
    const double along = plan.length() * i / spans;
    const PlanSample p = plan.at(along);
    anchors.push_back({snapToGrid(p.x), snapToGrid(heights.heightAt(along)), snapToGrid(p.z)});
  }
  return anchors;
}

}  // namespace levelgen
