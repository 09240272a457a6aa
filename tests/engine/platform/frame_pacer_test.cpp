// The frame pacer holds each frame to its slot and reports real frame times.
// A fake clock makes the schedule exact: time passes only when the game
// "works" or the pacer sleeps (and a spin reads the clock, which ticks).
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

struct FakeTime {
  Clock::time_point now{};
  Clock::duration slept{};
  int reads = 0;
  FramePacer::TimeSource source() {
    return {[this] {
              ++reads;
              return now += 1us;  // each read costs a microsecond, as a spin does
            },
            [this](Clock::duration d) {
              slept += d;
              now += d + 200us;  // sleeps overshoot a little
            }};
  }
};

float ms(float seconds) {
  return seconds * 1000.0f;
}

TEST(FramePacer, EachFrameEndsOnItsSlotAndReportsItsLength) {
  FakeTime time;
  FramePacer pacer(100, time.source());
  const auto start = time.now;
  for (int i = 0; i < 10; ++i) {
    time.now += 3ms;  // the frame's own work
    EXPECT_NEAR(ms(pacer.endFrame()), 10.0f, 0.01f) << "frame " << i;
  }
  const float total = std::chrono::duration<float, std::milli>(time.now - start).count();
  EXPECT_NEAR(total, 100.0f, 0.05f);
  EXPECT_GT(time.slept, 50ms) << "most of the 70 ms of waiting is slept, not spun";
}

// Spinning on the clock through the end of every frame costs a phone its
// battery and starves the GL driver's threads on two cores: once the pacer
// knows how late its sleeps wake, it sleeps up to the deadline itself.
TEST(FramePacer, TheWaitIsSleptNotSpunOnceTheSleepsAreKnown) {
  FakeTime time;
  FramePacer pacer(100, time.source());
  for (int i = 0; i < 60; ++i) {
    time.now += 3ms;
    pacer.endFrame();
  }
  const int readsBefore = time.reads;
  for (int i = 0; i < 10; ++i) {
    time.now += 3ms;
    EXPECT_NEAR(ms(pacer.endFrame()), 10.0f, 0.01f) << "frame " << i;
  }
  EXPECT_LT(time.reads - readsBefore, 10 * 30) << "the clock is read a few times a frame, not spun on";
}

// Frames whose own work does not fit the slot: each is reported as long as
// it was, and the schedule after it is the one the case names.
TEST(FramePacer, FramesThatMissTheirSlotAreReportedAsTheyWere) {
  struct Frame {
    Clock::duration work;  // the frame's own work before endFrame
    float expectedMs;      // what endFrame reports
  };
  struct Case {
    const char* what;
    int fps;
    std::vector<Frame> frames;
    bool sleeps;  // whether any of the waiting is slept
  };
  const Case cases[] = {
      {"a long frame is not made up with short ones: the schedule starts afresh after a hitch",
       100,
       {{0ms, 10.0f}, {35ms, 35.0f}, {2ms, 10.0f}},
       true},
      {"a slightly late frame is caught up on the next, back on the 10 ms grid",
       100,
       {{13ms, 13.0f}, {0ms, 7.0f}},
       true},
      {"uncapped frames do not wait", 0, {{4ms, 4.0f}, {0ms, 0.0f}, {7ms, 7.0f}}, false},
  };
  for (const Case& c : cases) {
    FakeTime time;
    FramePacer pacer(c.fps, time.source());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      time.now += c.frames[i].work;
      EXPECT_NEAR(ms(pacer.endFrame()), c.frames[i].expectedMs, 0.01f) << c.what << ", frame " << i;
    }
    EXPECT_EQ(time.slept > Clock::duration::zero(), c.sleeps) << c.what;
  }
}

// A browser calls the game once per display refresh and nothing may sleep:
// the pacer keeps the game's rate by letting the early refreshes pass, and a
// refresh that comes a little early or late still draws.
TEST(FramePacer, ADisplayDrivenLoopRunsOnTheRefreshesThatReachTheSlot) {
  struct Case {
    const char* display;
    Clock::duration refresh;
    Clock::duration jitter;  // every other refresh comes this much early
    int expectedFrames;      // of 120 refreshes
  };
  const Case cases[] = {
      {"60 Hz, steady", 16667us, 0us, 120},
      {"60 Hz, jittery", 16667us, 1500us, 120},
      {"120 Hz", 8333us, 0us, 60},
      {"144 Hz", 6944us, 0us, 50},  // 120 refreshes are 833 ms: sixty a second
  };
  for (const Case& c : cases) {
    Clock::time_point now{};
    FramePacer pacer(60, {[&] { return now; }, [](Clock::duration) { FAIL() << "slept"; }});
    int frames = 0;
    for (int i = 1; i <= 120; ++i) {
      now = Clock::time_point{} + c.refresh * i - (i % 2 ? c.jitter : 0us);
      if (!pacer.frameDue()) continue;
      ++frames;
      pacer.endFrameNow();
    }
    EXPECT_NEAR(frames, c.expectedFrames, 1) << c.display;
  }
}

// The schedule is kept from the pacer's start: two frames at 100 fps never
// end before 20 ms have passed, however late the first one woke (a late
// first frame only shortens the wait for the second).
TEST(FramePacer, TheRealClockWaitsAtLeastTheFrame) {
  const auto before = Clock::now();
  FramePacer pacer(100);
  pacer.endFrame();
  pacer.endFrame();
  EXPECT_GE(Clock::now() - before, 20ms);
}

}  // namespace
}  // namespace engine
