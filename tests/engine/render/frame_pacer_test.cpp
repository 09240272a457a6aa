// The frame pacer holds each frame to its slot and reports real frame times.
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

TEST(FramePacer, NoFrameEndsBeforeItsSlotAndTheDeltasAddUpToTheTimeTaken) {
  FramePacer pacer(100);
  const auto start = std::chrono::steady_clock::now();
  float total = 0.0f;
  for (int i = 0; i < 10; ++i) {
    const float delta = pacer.endFrame();
    EXPECT_GE(delta, 0.0099f) << "frame " << i;
    total += delta;
  }
  const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.099f);
  // Generous: a busy machine may pause the test between the last frame and the clock read.
  EXPECT_NEAR(total, elapsed, 0.02f);
}

TEST(FramePacer, ALongFrameIsReportedAndNotMadeUpWithShortOnes) {
  FramePacer pacer(100);
  pacer.endFrame();
  std::this_thread::sleep_for(std::chrono::milliseconds(35));
  EXPECT_GE(pacer.endFrame(), 0.035f);
  EXPECT_GE(pacer.endFrame(), 0.0099f) << "the schedule starts afresh after a hitch";
}

TEST(FramePacer, UncappedFramesDoNotWait) {
  FramePacer pacer(0);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) pacer.endFrame();
  // Uncapped frames take microseconds; the bound only has to tell them from a 10 ms wait each.
  EXPECT_LT(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(), 0.045f);
}

}  // namespace
}  // namespace engine
