// Steering from keys, stick and d-pad: composite phases, the stick's dead zone, and which
// device wins when several are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestText.h"
#include "TestBindings.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

using testing::ActionRecorder;
using testing::Step;

// SteerPhases connects this pad before running a row, so the rows can send its stick and button
// events straight away.
constexpr int pad = 1;

// One row of the table. The name becomes part of the test's name, so it must be unique and use
// letters, digits or underscores; a step pairs an event with the callback lines expected from it.
struct SteerCase {
  const char* name;
  std::vector<Step> steps;
};

class SteerPhases : public ::testing::TestWithParam<SteerCase> {};

// Every row gets its own InputSystem, so a control left held at the end of one, such as W in the
// last, cannot leak into the next.
TEST_P(SteerPhases, CallbacksFollowTheHeldControls) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer"});
  input.handle(GamepadConnected{pad, "pad"});
  testing::runSteps(input, recorder, GetParam().steps);
}

const std::vector<std::string> none;

// Leaving rest gives Started then Performed, a change of value while held gives Performed alone,
// and a return to 0 gives Canceled. The largest magnitude steers: a stick at 0.6 reads (0.6 - 0.2)
// / 0.8 = 0.5, so A takes over with -1, and releasing A hands back 0.5 without a Canceled.
// Likewise -0.9 reads -0.875, while 0.15 lies within the dead zone and counts as rest.
INSTANTIATE_TEST_SUITE_P(
    Steer, SteerPhases,
    ::testing::Values(
        SteerCase{"PressAndReleaseD",
                  {{KeyDown{Key::D}, {"steer Started 1", "steer Performed 1"}},
                   {KeyUp{Key::D}, {"steer Canceled 0"}}}},
        // Both halves of one composite held: they cancel out, and the action is at rest.
        SteerCase{"OppositeKeysCancelOut",
                  {{KeyDown{Key::D}, {"steer Started 1", "steer Performed 1"}},
                   {KeyDown{Key::A}, {"steer Canceled 0"}},
                   {KeyUp{Key::D}, {"steer Started -1", "steer Performed -1"}},
                   {KeyUp{Key::A}, {"steer Canceled 0"}}}},
        SteerCase{"RepeatedKeyDownChangesNothing",
                  {{KeyDown{Key::Right}, {"steer Started 1", "steer Performed 1"}},
                   {KeyDown{Key::Right}, none},
                   {KeyUp{Key::Right}, {"steer Canceled 0"}}}},
        SteerCase{"SameWayOnTwoCompositesHoldsUntilBothRelease",
                  {{KeyDown{Key::A}, {"steer Started -1", "steer Performed -1"}},
                   {KeyDown{Key::Left}, none},
                   {KeyUp{Key::A}, none},
                   {KeyUp{Key::Left}, {"steer Canceled 0"}}}},
        // Equal magnitudes: the binding listed first (A/D) wins; letting it go hands over.
        SteerCase{"TieGoesToTheFirstBinding",
                  {{KeyDown{Key::D}, {"steer Started 1", "steer Performed 1"}},
                   {KeyDown{Key::Left}, none},
                   {KeyUp{Key::D}, {"steer Performed -1"}},
                   {KeyUp{Key::Left}, {"steer Canceled 0"}}}},
        SteerCase{
            "KeyOutweighsAHalfTiltedStick",
            {{GamepadAxisMoved{pad, GamepadAxis::LeftX, 0.6f}, {"steer Started 0.5", "steer Performed 0.5"}},
             {KeyDown{Key::A}, {"steer Performed -1"}},
             {KeyUp{Key::A}, {"steer Performed 0.5"}},
             {GamepadAxisMoved{pad, GamepadAxis::LeftX, 0.0f}, {"steer Canceled 0"}}}},
        SteerCase{"StickFullTiltAgainstAKeyIsATie",
                  {{KeyDown{Key::D}, {"steer Started 1", "steer Performed 1"}},
                   {GamepadAxisMoved{pad, GamepadAxis::LeftX, -1.0f}, none},
                   {KeyUp{Key::D}, {"steer Performed -1"}}}},
        SteerCase{"StickBackIntoTheDeadZoneCancels",
                  {{GamepadAxisMoved{pad, GamepadAxis::LeftX, -0.6f},
                    {"steer Started -0.5", "steer Performed -0.5"}},
                   {GamepadAxisMoved{pad, GamepadAxis::LeftX, -0.9f}, {"steer Performed -0.875"}},
                   {GamepadAxisMoved{pad, GamepadAxis::LeftX, 0.15f}, {"steer Canceled 0"}}}},
        SteerCase{
            "DpadSteers",
            {{GamepadButtonDown{pad, GamepadButton::DpadLeft}, {"steer Started -1", "steer Performed -1"}},
             {GamepadButtonUp{pad, GamepadButton::DpadLeft}, {"steer Canceled 0"}}}},
        // Other sticks and buttons are bound to nothing that steers.
        SteerCase{"UnboundControlsAreIgnored",
                  {{GamepadAxisMoved{pad, GamepadAxis::LeftY, 1.0f}, none},
                   {GamepadButtonDown{pad, GamepadButton::South}, none},
                   {KeyDown{Key::W}, none}}}),
    [](const auto& test) { return std::string(test.param.name); });

struct DeadZoneCase {
  // Raw LeftX reading; the 1.7 row goes past the nominal range and must come out clamped to 1.
  float stick;
  float expectedSteer;  // 0: the stick is inside the dead zone and steer stays at rest
};

// For example 0.92 gives 0.72 / 0.8 = 0.9. The edge itself counts as inside, so -0.2 stays at
// rest, while 0.2001 already starts the action with a value of only 0.000125.
TEST(SteerStick, DeadZoneIsCutAndTheRestStretchedToFullRange) {
  // Default dead zone 0.2: readings map linearly from 0.2..1 onto 0..1.
  const DeadZoneCase cases[] = {{0.0f, 0.0f},   {0.1f, 0.0f},   {-0.2f, 0.0f}, {0.2001f, 0.0001f / 0.8f},
                                {0.6f, 0.5f},   {-0.6f, -0.5f}, {0.92f, 0.9f}, {1.0f, 1.0f},
                                {-1.0f, -1.0f}, {1.7f, 1.0f}};
  for (const DeadZoneCase& c : cases) {
    SCOPED_TRACE(c.stick);
    // A new system per reading makes each one start from rest. With a shared one, a second tilt
    // would give Performed without Started and the count of two below would fail.
    InputSystem input{testing::testBindings()};
    std::vector<InputCallbackContext> calls;
    input.subscribe("steer", [&](const InputCallbackContext& ctx) { calls.push_back(ctx); });
    input.handle(GamepadConnected{pad, "pad"});
    input.handle(GamepadAxisMoved{pad, GamepadAxis::LeftX, c.stick});
    // Exact comparison is fine here: the rest rows hold a literal 0, and the smallest other value
    // is 0.000125.
    if (c.expectedSteer == 0.0f) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // Must be fatal, because the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].started());
    EXPECT_TRUE(calls[1].performed());
    EXPECT_NEAR(calls[1].readFloat(), c.expectedSteer, 1e-5f);
  }
}

// Pad 2 takes over because 1 outweighs 0.5, although pad 1 was tilted first. When it disconnects
// at full tilt its value must go with it, and steer falls back to the 0.5 that pad 1 still holds:
// a Performed, not a Canceled, since the action never came to rest.
TEST(SteerStick, PadPushedFurthestWins) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer"});
  testing::runSteps(
      input, recorder,
      {{GamepadConnected{1, "left on the sofa"}, none},
       {GamepadConnected{2, "in hand"}, none},
       {GamepadAxisMoved{1, GamepadAxis::LeftX, 0.6f}, {"steer Started 0.5", "steer Performed 0.5"}},
       {GamepadAxisMoved{2, GamepadAxis::LeftX, -1.0f}, {"steer Performed -1"}},
       {GamepadDisconnected{2}, {"steer Performed 0.5"}}});
}

}  // namespace
}  // namespace engine
