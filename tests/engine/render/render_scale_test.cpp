#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using engine::RenderScaleController;

constexpr double kPeriod = 1.0 / 60.0;

// Feeds `frames` frames that each take `load` of the period; the scale after
// each change.
std::vector<float> run(RenderScaleController& controller, double load, int frames) {
  std::vector<float> changes;
  for (int i = 0; i < frames; ++i)
    if (controller.observe(load * kPeriod, kPeriod)) changes.push_back(controller.scale());
  return changes;
}

TEST(RenderScale, LateFramesLowerItStepByStepDownToTheFloor) {
  RenderScaleController controller;
  EXPECT_FLOAT_EQ(controller.scale(), 1.0f);
  const std::vector<float> changes = run(controller, 1.5, 60 * 10);
  EXPECT_EQ(changes, (std::vector<float>{0.9f, 0.8f, 0.7f, 0.6f}));
  EXPECT_FLOAT_EQ(controller.scale(), 0.6f);
}

// At 10 frames a second a window of 30 frames would take 3 s: the window
// is half a second's frames instead, so the floor comes as quickly.
TEST(RenderScale, VeryLateFramesComeDownAsQuickly) {
  RenderScaleController controller;
  run(controller, 6.0, 25);  // 2.5 s at 10 fps
  EXPECT_FLOAT_EQ(controller.scale(), 0.6f);
}

TEST(RenderScale, EarlyFramesRaiseItBackToTheCeilingAndNoFurther) {
  RenderScaleController controller;
  run(controller, 1.5, 60 * 10);
  const std::vector<float> changes = run(controller, 0.2, 60 * 20);
  EXPECT_EQ(changes, (std::vector<float>{0.7f, 0.8f, 0.9f, 1.0f}));
  EXPECT_TRUE(run(controller, 0.1, 60 * 10).empty());
}

TEST(RenderScale, OneSlowFrameInAWindowCostsNothing) {
  RenderScaleController controller;
  for (int i = 0; i < 60 * 10; ++i) {
    const double load = i % RenderScaleController::kWindowFrames == 7 ? 3.0 : 0.7;
    controller.observe(load * kPeriod, kPeriod);
  }
  EXPECT_FLOAT_EQ(controller.scale(), 1.0f);
}

// Frames whose cost goes with the pixel count, at a load where the full
// picture just misses the period and 0.9 just holds: the scale settles at
// 0.9 instead of swinging between the two.
TEST(RenderScale, SettlesWhereTheFramesHoldInsteadOfOscillating) {
  RenderScaleController controller;
  int changes = 0;
  for (int i = 0; i < 60 * 120; ++i) {
    const double s = controller.scale();
    if (controller.observe(1.05 * s * s * kPeriod, kPeriod)) ++changes;
  }
  EXPECT_FLOAT_EQ(controller.scale(), 0.9f);
  EXPECT_EQ(changes, 1);
}

// Frames that are slow only at full scale, and whose cost does not follow
// the area (a cost the prediction misses): each raise back to 1 fails, and
// each failure doubles the wait before the next try.
TEST(RenderScale, FailedRaisesBackOff) {
  RenderScaleController controller;
  std::vector<int> raisedAt;
  for (int i = 0; i < 60 * 120; ++i) {
    const double load = controller.scale() >= 1.0f ? 1.2 : 0.5;
    const float before = controller.scale();
    if (controller.observe(load * kPeriod, kPeriod) && controller.scale() > before) raisedAt.push_back(i);
  }
  ASSERT_GE(raisedAt.size(), 3u);
  for (std::size_t i = 2; i < raisedAt.size(); ++i)
    EXPECT_GE(raisedAt[i] - raisedAt[i - 1], raisedAt[i - 1] - raisedAt[i - 2]) << i;
  EXPECT_GT(raisedAt[2] - raisedAt[1], raisedAt[1] - raisedAt[0]);
  // Once backed off, about one try in 8 s.
  EXPECT_GE(raisedAt.back() - raisedAt[raisedAt.size() - 2],
            RenderScaleController::kMaxRaiseWaitWindows * RenderScaleController::kWindowFrames);
}

// Two frames that would show as hitches lower the scale with the second,
// long before a window of frames is full; one alone in a window does not
// (OneSlowFrameInAWindowCostsNothing).
TEST(RenderScale, TwoFramesWellOverThePeriodLowerItAtOnce) {
  RenderScaleController controller;
  EXPECT_TRUE(run(controller, 0.5, 5).empty());
  EXPECT_FALSE(controller.observe(1.5 * kPeriod, kPeriod));
  EXPECT_FALSE(controller.observe(0.5 * kPeriod, kPeriod));
  EXPECT_TRUE(controller.observe(1.5 * kPeriod, kPeriod));
  EXPECT_FLOAT_EQ(controller.scale(), 0.9f);
  // The count starts again after a step: the next needs two more.
  EXPECT_FALSE(controller.observe(1.5 * kPeriod, kPeriod));
  EXPECT_FLOAT_EQ(controller.scale(), 0.9f);
}

// Frames that bring shader programs and meshes up (a scene's first ones)
// are slow once: they cost no resolution, however many in a row.
TEST(RenderScale, FramesThatBringThingsUpAreNotJudged) {
  RenderScaleController controller;
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(controller.observe(3.0 * kPeriod, kPeriod, true)) << i;
  EXPECT_FLOAT_EQ(controller.scale(), 1.0f);
  EXPECT_TRUE(run(controller, 0.5, 60).empty());
  EXPECT_FLOAT_EQ(controller.scale(), 1.0f);
}

// Heavy frames told of before they come (a level's transition): one step
// down at once, none up while they last however much room the frames
// leave, and back up by the usual raises once they are over.
TEST(RenderScale, ExpectedHeavyFramesStepItDownAheadAndHoldItUntilTheyAreOver) {
  RenderScaleController controller;
  EXPECT_TRUE(run(controller, 0.3, 60).empty());
  EXPECT_TRUE(controller.expectHeavyFrames(true));
  EXPECT_FLOAT_EQ(controller.scale(), 0.9f);
  for (int i = 0; i < 60 * 10; ++i) {
    EXPECT_FALSE(controller.expectHeavyFrames(true)) << "one step for one heavy stretch, frame " << i;
    EXPECT_FALSE(controller.observe(0.2 * kPeriod, kPeriod)) << "no raise while heavy, frame " << i;
  }
  EXPECT_FALSE(controller.expectHeavyFrames(false));
  EXPECT_EQ(run(controller, 0.2, 60 * 10), (std::vector<float>{1.0f}));
  // Late heavy frames still lower it further.
  EXPECT_TRUE(controller.expectHeavyFrames(true));
  EXPECT_EQ(run(controller, 1.5, 60 * 10), (std::vector<float>{0.8f, 0.7f, 0.6f}));
  // At the floor a heavy stretch changes nothing.
  EXPECT_FALSE(controller.expectHeavyFrames(false));
  EXPECT_FALSE(controller.expectHeavyFrames(true));
  EXPECT_FLOAT_EQ(controller.scale(), 0.6f);
}

TEST(RenderScale, LimitsHoldAndBadTimesAreIgnored) {
  RenderScaleController controller({0.75f, 1.0f, 0.1f});
  run(controller, 5.0, 60 * 10);
  EXPECT_FLOAT_EQ(controller.scale(), 0.75f);
  for (int i = 0; i < 600; ++i) {
    EXPECT_FALSE(controller.observe(1.0, 0.0));
    EXPECT_FALSE(controller.observe(std::numeric_limits<double>::quiet_NaN(), kPeriod));
  }
  EXPECT_FLOAT_EQ(controller.scale(), 0.75f);
  run(controller, 0.1, 60 * 20);
  EXPECT_FLOAT_EQ(controller.scale(), 1.0f);
}

}  // namespace
