/*
 * Drives the tween system by hand with fixed time steps and checks the alpha and the callbacks
 * after each one. Nothing moves between ticks, so every expected value follows from the summed
 * steps.
 */
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::CanvasGroup;
using engine::TweenSystem;

// Canvas groups are components; the tweens only touch their alpha, so
// these tests need no scene.
struct Group : CanvasGroup {};

TEST(Fade, RunsFromTheCurrentAlphaToTheTargetAndCallsBackOnce) {
  TweenSystem tweens;
  Group menu;
  menu.alpha = 0.2f;
  int completions = 0;
  tweens.fade(menu, 1.0f, 0.5f).onComplete([&] { ++completions; });
  tweens.tick(0.25f);
  // Half of the 0.5 seconds has passed: 0.2 + 0.8 * 0.5 = 0.6.
  EXPECT_FLOAT_EQ(menu.alpha, 0.6f);
  EXPECT_EQ(completions, 0);
  // Brings the total to 0.55, past the end, so an unclamped fade would overshoot to 1.08.
  tweens.tick(0.3f);
  EXPECT_FLOAT_EQ(menu.alpha, 1.0f) << "ends exactly on the target";
  EXPECT_EQ(completions, 1);
  tweens.tick(1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.running(), 0u);
}

TEST(Fade, NothingCancelsAnEarlierFadeAndItsCallbackStillRuns) {
  TweenSystem tweens;
  Group pause;
  pause.alpha = 0.0f;
  std::vector<std::string> calls;
  tweens.fade(pause, 1.0f, 0.4f).onComplete([&] { calls.push_back("shown"); });
  tweens.tick(0.2f);
  // Starts at alpha 0.5 with 0.2 seconds to run, just what the first fade has left, so neither is
  // finished before the next tick.
  tweens.fade(pause, 0.0f, 0.2f).onComplete([&] { calls.push_back("hidden"); });
  tweens.tick(0.2f);
  // Both end in this tick; the later fade writes last.
  EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
  EXPECT_FLOAT_EQ(pause.alpha, 0.0f);
}

TEST(Sequence, RunsItsItemsOneAfterAnotherCarryingLeftoverTime) {
  TweenSystem tweens;
  Group intro;
  intro.alpha = 0.0f;
  std::vector<std::string> calls;
  tweens.sequence()
      .fade(intro, 1.0f, 0.5f)
      .callback([&] { calls.push_back("faded in"); })
      .interval(1.0f)
      .fade(intro, 0.0f, 0.5f)
      .callback([&] { calls.push_back("done"); });
  tweens.tick(0.25f);
  EXPECT_FLOAT_EQ(intro.alpha, 0.5f);
  tweens.tick(0.5f);  // the fade ends after 0.25 of it; 0.25 of the interval passes
  EXPECT_FLOAT_EQ(intro.alpha, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"faded in"}));
  tweens.tick(1.0f);  // the interval's last 0.75, then half of the fade out
  EXPECT_FLOAT_EQ(intro.alpha, 0.5f) << "the second fade starts from the alpha it finds";
  tweens.tick(0.25f);
  EXPECT_FLOAT_EQ(intro.alpha, 0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"faded in", "done"}));
  EXPECT_EQ(tweens.running(), 0u);
}

TEST(Sequence, AFadeStartedFromACallbackWaitsForTheNextTick) {
  TweenSystem tweens;
  Group a, b;
  a.alpha = 0.0f;
  b.alpha = 0.0f;
  tweens.fade(a, 1.0f, 0.1f).onComplete([&] { tweens.fade(b, 1.0f, 0.2f); });
  tweens.tick(0.1f);
  // The new fade must not use up time from the tick that started it. The next 0.1 of its 0.2
  // seconds then gives exactly half.
  EXPECT_FLOAT_EQ(b.alpha, 0.0f);
  tweens.tick(0.1f);
  EXPECT_FLOAT_EQ(b.alpha, 0.5f);
}

TEST(Fade, AZeroDurationJumpsStraightToTheTarget) {
  TweenSystem tweens;
  Group g;
  g.alpha = 0.3f;
  bool done = false;
  tweens.fade(g, 0.0f, 0.0f).onComplete([&] { done = true; });
  // Even a tick of no time must finish a fade of no length, without 0 / 0 reaching the alpha.
  tweens.tick(0.0f);
  EXPECT_FLOAT_EQ(g.alpha, 0.0f);
  EXPECT_TRUE(done);
}

}  // namespace
