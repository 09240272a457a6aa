// Touch fingers: down/move/up reach subscribers in order with their ids, only while tracking
// is on, and never a move or up without its down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestText.h"
#include "TestBindings.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

using testing::point;

class Fingers : public ::testing::Test {
 protected:
  Fingers() {
    input.onFingerDown([this](const Finger& f) { record("down", f); });
    input.onFingerMove([this](const Finger& f) { record("move", f); });
    input.onFingerUp([this](const Finger& f) { record("up", f); });
  }

  void record(const char* what, const Finger& f) {
    calls.push_back(std::string(what) + " " + std::to_string(f.id) + " " + point(f.screenPosition));
  }

  std::vector<int64_t> activeIds() const {
    std::vector<int64_t> ids;
    for (const Finger& f : input.activeFingers()) ids.push_back(f.id);
    return ids;
  }

  InputSystem input{testing::testBindings()};
  std::vector<std::string> calls;
};

TEST_F(Fingers, ReportedInEventOrderWithTheirIds) {
  input.enableTouchTracking();
  input.handle(TouchDown{11, {10, 20}});
  input.handle(TouchDown{-3, {300, 400}});  // platforms hand out any 64-bit id
  input.handle(TouchMove{11, {15, 25}});
  EXPECT_EQ(activeIds(), (std::vector<int64_t>{11, -3}));
  input.handle(TouchUp{11, {16, 26}});
  EXPECT_EQ(activeIds(), (std::vector<int64_t>{-3}));
  input.handle(TouchMove{-3, {301, 400}});
  input.handle(TouchUp{-3, {302, 400}});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 11 (10,20)", "down -3 (300,400)", "move 11 (15,25)",
                                             "up 11 (16,26)", "move -3 (301,400)", "up -3 (302,400)"}));
  EXPECT_TRUE(input.activeFingers().empty());
}

TEST_F(Fingers, NothingWhileTrackingIsOff) {
  input.handle(TouchDown{1, {10, 20}});
  input.handle(TouchMove{1, {15, 25}});
  input.handle(TouchUp{1, {15, 25}});
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(input.activeFingers().empty());

  // Tracking off again drops the fingers; their later moves and ups are not reported.
  input.enableTouchTracking();
  input.handle(TouchDown{2, {1, 1}});
  input.disableTouchTracking();
  input.handle(TouchMove{2, {2, 2}});
  input.handle(TouchUp{2, {2, 2}});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 2 (1,1)"}));
  EXPECT_TRUE(input.activeFingers().empty());
}

TEST_F(Fingers, AFingerDownBeforeTrackingStartsIsNeverReported) {
  input.handle(TouchDown{5, {10, 10}});
  input.enableTouchTracking();
  input.handle(TouchMove{5, {12, 10}});
  input.handle(TouchDown{6, {50, 50}});
  input.handle(TouchUp{5, {12, 10}});
  input.handle(TouchUp{6, {51, 50}});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 6 (50,50)", "up 6 (51,50)"}));
}

// Steering by touch must not depend on whether some screen asked for fingers.
TEST_F(Fingers, TouchPositionActionWorksWithoutTracking) {
  int touchCalls = 0;
  input.subscribe("touchPosition", [&](const InputCallbackContext&) { ++touchCalls; });
  input.handle(TouchDown{1, {10, 20}});
  input.handle(TouchUp{1, {10, 20}});
  EXPECT_EQ(touchCalls, 3);  // started, performed, canceled
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine
