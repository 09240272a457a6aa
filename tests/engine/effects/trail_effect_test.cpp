// Light trails: the point history a trail keeps while the renderer records
// it (the ribbon drawn from it: tests/engine/render/trail_ribbon_test.cpp).
#include "engine/effects/TrailEffect.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Feeds a trail points with hand-picked positions and times and checks which of them its history
// keeps. No renderer or clock is involved: recordPoint and dropExpiredPoints are given their times
// directly.
struct TrailFixture : ::testing::Test {
  Services services;
  Scene scene{"Trails", services};
  TrailEffect& trail = scene.createObject("Trail").addComponent<TrailEffect>();
};

TEST_F(TrailFixture, PointsCloserThanTheSpacingMoveTheNewestInsteadOfAddingOne) {
  trail.minVertexDistance = 1.0f;
  trail.recordPoint({0, 0, 0}, 0.0);
  // Although closer than the spacing, this becomes a second point, because the first stays as the
  // anchor. The next call then moves it from 0.2 to 0.5 and renews its time.
  trail.recordPoint({0, 0, 0.2f}, 0.1);
  trail.recordPoint({0, 0, 0.5f}, 0.2);
  ASSERT_EQ(trail.points().size(), 2u);
  EXPECT_EQ(trail.points().back().position, glm::vec3(0, 0, 0.5f));
  EXPECT_DOUBLE_EQ(trail.points().back().time, 0.2);
  trail.recordPoint({0, 0, 1.5f}, 0.3);
  EXPECT_EQ(trail.points().size(), 3u) << "far enough from the last kept point";
}

TEST_F(TrailFixture, OldPointsExpireAndClearEmptiesTheHistory) {
  trail.lifetime = 1.0f;
  trail.minVertexDistance = 0.0f;
  // Quarter seconds are exact in binary, so the point at 1.25 is exactly 1.0 s old at 2.25 and
  // shows that an age equal to the lifetime is kept.
  for (int i = 0; i < 10; ++i) trail.recordPoint({0, 0, static_cast<float>(i)}, 0.25 * i);
  trail.dropExpiredPoints(2.25);
  ASSERT_FALSE(trail.points().empty());
  for (const TrailPoint& p : trail.points()) EXPECT_LE(2.25 - p.time, 1.0);
  EXPECT_EQ(trail.points().size(), 5u);  // times 1.25 .. 2.25

  const int clears = trail.clearCount();
  trail.clear();
  EXPECT_TRUE(trail.points().empty());
  EXPECT_EQ(trail.clearCount(), clears + 1);
}

}  // namespace
}  // namespace engine
