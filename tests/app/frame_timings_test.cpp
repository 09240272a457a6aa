// --frame-timings: one line a period with the median frame and the median
// of each labelled part of the render, parts in the order first drawn, a
// part a frame left out counted only where it was drawn.
#include "app/CommandLine.h"
#include "app/FrameTimings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using engine::RenderPartTime;

TEST(FrameTimings, APeriodsLineHoldsTheMedianFrameAndEachPartsMedian) {
  FrameTimings timings(2.0);
  const RenderPartTime withPass[] = {{"World", 4.0}, {"VHS", 0.8}, {"UI", 2.0}};
  const RenderPartTime withoutPass[] = {{"World", 3.0}, {"UI", 1.0}};
  EXPECT_EQ(timings.add(10.0, 7.0, withPass, 3, true), "");
  EXPECT_EQ(timings.add(10.5, 5.0, withoutPass, 2, true), "");
  EXPECT_EQ(timings.add(11.0, 9.0, withPass, 3, true), "");
  EXPECT_EQ(timings.add(11.5, 6.0, withoutPass, 2, true), "");
  const std::string line = timings.add(12.0, 8.0, withPass, 3, true);
  EXPECT_EQ(line,
            "frame timings, medians of 5 frames: frame 7.00 ms; render parts (World 4.00 ms, VHS 0.80 ms, "
            "UI 2.00 ms; GPU timer queries)");
  // The next period starts afresh: its frames only, the VHS pass now off.
  EXPECT_EQ(timings.add(12.5, 20.0, withoutPass, 2, false), "");
  EXPECT_EQ(timings.add(14.5, 30.0, withoutPass, 2, false),
            "frame timings, medians of 2 frames: frame 30.00 ms; render parts (World 3.00 ms, UI 1.00 ms; "
            "CPU time issuing them)");
}

TEST(FrameTimings, WithoutARendererOnlyTheFrameIsTold) {
  FrameTimings timings(1.0);
  EXPECT_EQ(timings.add(0.0, 0.5, nullptr, 0, false), "");
  EXPECT_EQ(timings.add(1.0, 0.25, nullptr, 0, false), "frame timings, medians of 2 frames: frame 0.50 ms");
}

TEST(FrameTimings, TheCommandLineTakesSecondsAboveZero) {
  EXPECT_EQ(parseCommandLine({}).options.frameTimings, 0.0) << "off by default";
  EXPECT_EQ(parseCommandLine({"--frame-timings", "2"}).options.frameTimings, 2.0);
  EXPECT_EQ(parseCommandLine({"--frame-timings=0.5"}).options.frameTimings, 0.5);
  for (const char* bad : {"0", "-1", "soon", "5000"}) {
    const ParseResult parsed = parseCommandLine({"--frame-timings", bad});
    EXPECT_NE(parsed.error.find("--frame-timings must be a number of seconds"), std::string::npos)
        << bad << ": " << parsed.error;
  }
}

}  // namespace
}  // namespace app
