/*
 * Checks when coroutine routines run: at once on starting, then as frames pass, waits end or a
 * nested routine finishes, and what stops them early. A host component's coroutines write lines
 * into the fixture's log, and the fixture drives the engine at 60 frames a second. Comparing the
 * whole log catches steps that ran too often or in the wrong frame as well as missing ones. The
 * host exists only once the scene is loaded, which SetUp does before each test.
 */
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Routine;

// Drives one scene with a fixed clock and records what routines did in which frame.
struct RoutineFixture : ::testing::Test {
  engine::Services services;
  engine::Engine engine{services};
  std::vector<std::string> log;

  struct Host : engine::Component {
    std::vector<std::string>* log = nullptr;
    // Puts the frame count before the text, so that a log line tells both the order and the frame
    // of a step.
    void note(const std::string& what) {
      log->push_back(std::to_string(scene().time().frameCount) + ":" + what);
    }
    // Takes n + 1 steps for n frames, since the closing note is written only after the last wait:
    // frames(2) started in frame 1 ends in frame 3.
    Routine frames(int n) {
      for (int i = 0; i < n; ++i) {
        note("frame" + std::to_string(i));
        co_await engine::nextFrame();
      }
      note("frames done");
    }
    Routine seconds(float s) {
      note("wait");
      co_await engine::waitSeconds(s);
      note("waited");
    }
    Routine nested() {
      note("outer start");
      co_await frames(2);
      note("outer end");
    }
    // The routine is still running when its object goes inactive, so it carries on to the co_await
    // and must not be resumed from there.
    Routine switchesItselfOff() {
      note("before");
      gameObject().setActive(false);
      co_await engine::nextFrame();
      note("never");
    }
    void awake() override {
      // Registers a function that makes the routine, so each start by name gets a new one. Doing
      // it in awake makes the name known as soon as the scene is loaded, before any frame.
      registerRoutine("Named", [this] { return frames(1); });
    }
  };

  Host* host = nullptr;

  void SetUp() override {
    engine.registerScene("Main", [this](engine::Scene& scene) {
      host = &scene.createObject("host").addComponent<Host>();
      host->log = &log;
    });
    engine.loadScene("Main");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
  }
};

// The first note carries frame 1 because startRoutine itself runs the routine up to its first
// wait. A finished routine no longer counts.
TEST_F(RoutineFixture, RunsAtOnceThenOneStepPerFrame) {
  frames(1);
  host->startRoutine(host->frames(2));
  EXPECT_EQ(log, (std::vector<std::string>{"1:frame0"}));
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"1:frame0", "2:frame1", "3:frames done"}));
  EXPECT_EQ(host->scene().routines().count(), 0u);
}

TEST_F(RoutineFixture, WaitSecondsEndsInTheFirstFrameThatReachesTheTime) {
  frames(1);
  host->startRoutine(host->seconds(0.1f));
  frames(10);
  // Started at t = 1/60; 0.1 s later is t = 7/60 (frame 7).
  EXPECT_EQ(log, (std::vector<std::string>{"1:wait", "7:waited"}));
}

TEST_F(RoutineFixture, ANestedRoutineRunsInsideItsParentAndTheParentGoesOnWhenItEnds) {
  frames(1);
  host->startRoutine(host->nested());
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"1:outer start", "1:frame0", "2:frame1", "3:frames done",
                                           "3:outer end"}));
}

// An id of 0 means that nothing was started. The known name must add no error, so the one captured
// belongs to "Missing".
TEST_F(RoutineFixture, StartedByNameAndUnknownNamesAreErrors) {
  engine::LogCapture capture;
  EXPECT_NE(host->startRoutine("Named"), 0u);
  EXPECT_EQ(host->startRoutine("Missing"), 0u);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("Missing"), std::string::npos);
}

// The first routine is only waiting when the second switches their object off. Both end there:
// neither "frame1" nor "never" appears in the three frames that follow.
TEST_F(RoutineFixture, SwitchingTheObjectOffStopsItsRoutinesEvenFromInside) {
  frames(1);
  host->startRoutine(host->frames(5));
  host->startRoutine(host->switchesItselfOff());
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"1:frame0", "1:before"}));
  EXPECT_EQ(host->scene().routines().count(), 0u);
}

// The id picks out which routine to stop. The other one waits 0.05 s, or three frames, and so goes
// on from frame 1 to frame 4.
TEST_F(RoutineFixture, StopEndsOneRoutineAndLeavesTheOthers) {
  frames(1);
  const auto first = host->startRoutine(host->frames(3));
  host->startRoutine(host->seconds(0.05f));
  host->stopRoutine(first);
  frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"1:frame0", "1:wait", "4:waited"}));
}

}  // namespace
