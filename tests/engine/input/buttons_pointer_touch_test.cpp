// Button, pass-through and vector2 value actions: press, pause, pointer and touchPosition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestText.h"
#include "TestBindings.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

using testing::ActionRecorder;
using testing::Step;

// Feeds device events into an InputSystem, mostly on the shared test bindings, and compares the
// callbacks that come out, in order. Table cases name the actions to record and a list of steps,
// each an event with the callback lines it should cause; this empty list marks an event that must
// cause none. The tests after the table cover subscriptions: unsubscribing or sending events from
// inside a callback, swapping bindings while a key is held, and subscribing to a name that has no
// action.
const std::vector<std::string> none;

struct ActionCase {
  const char* name;
  // Only these actions are recorded. In PressIsAButton the click also moves the pointer, yet no
  // pointer line is expected because the case does not list it.
  std::vector<std::string> actions;
  std::vector<Step> steps;
};

class ActionPhases : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionPhases, CallbacksFollowTheEvents) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, GetParam().actions);
  // PauseFromKeyAndPad sends button events from pad 4, so the pad is connected before the steps
  // run.
  input.handle(GamepadConnected{4, "pad"});
  testing::runSteps(input, recorder, GetParam().steps);
}

// A PassThrough action reports Performed alone, while Button and Value actions go through Started,
// Performed and Canceled. A touch at (0,0) still starts touchPosition, so the contact counts and
// not a nonzero value. In latestTouch, finger 7 moves to (110,200) without a callback while 8
// leads; 8 later lifts behind 9, also silently, and when 9 lifts the action returns to 7 at
// (110,200), where it is now rather than where it landed.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionPhases,
    ::testing::Values(
        ActionCase{"PressIsAButton",
                   {"press"},
                   {{MouseButtonDown{MouseButton::Left, {1, 2}}, {"press Started 1", "press Performed 1"}},
                    {MouseButtonDown{MouseButton::Left, {1, 2}}, none},
                    {MouseButtonDown{MouseButton::Right, {1, 2}}, none},
                    {MouseButtonUp{MouseButton::Right, {1, 2}}, none},
                    {MouseButtonUp{MouseButton::Left, {1, 2}}, {"press Canceled 0"}}}},
        // Two bindings of one button: it stays pressed until the last lets go.
        ActionCase{"PauseFromKeyAndPad",
                   {"pause"},
                   {{KeyDown{Key::Escape}, {"pause Started 1", "pause Performed 1"}},
                    {GamepadButtonDown{4, GamepadButton::Start}, none},
                    {KeyUp{Key::Escape}, none},
                    {GamepadButtonUp{4, GamepadButton::Start}, {"pause Canceled 0"}},
                    {GamepadButtonDown{4, GamepadButton::Start}, {"pause Started 1", "pause Performed 1"}}}},
        ActionCase{"PointerPassesEveryChangeThrough",
                   {"pointer"},
                   {{MouseMove{{10, 20}}, {"pointer Performed (10,20)"}},
                    {MouseMove{{10, 20}}, none},
                    {MouseMove{{0, 0}}, {"pointer Performed (0,0)"}},
                    {MouseMove{{1279, 719}}, {"pointer Performed (1279,719)"}}}},
        // The pointer moves to the click first so a press handler knows where it landed.
        // ...and reports it again after the press, so a held click steers without moving.
        ActionCase{"ClickMovesThePointerBeforeThePress",
                   {"press", "pointer"},
                   {{MouseButtonDown{MouseButton::Left, {30, 40}},
                     {"pointer Performed (30,40)", "press Started 1", "press Performed 1",
                      "pointer Performed (30,40)"}},
                    {MouseButtonUp{MouseButton::Left, {50, 40}},
                     {"pointer Performed (50,40)", "press Canceled 0"}}}},
        // The first finger is the primary touch until it lifts; later fingers never take over.
        ActionCase{
            "TouchPositionFollowsThePrimaryFinger",
            {"touchPosition"},
            {{TouchDown{7, {100, 200}},
              {"touchPosition Started (100,200)", "touchPosition Performed (100,200)"}},
             {TouchDown{8, {5, 5}}, none},
             {TouchMove{8, {6, 6}}, none},
             {TouchMove{7, {110, 200}}, {"touchPosition Performed (110,200)"}},
             {TouchMove{7, {110, 200}}, none},
             {TouchUp{7, {110, 200}}, {"touchPosition Canceled (0,0)"}},
             {TouchMove{8, {7, 7}}, none},
             {TouchUp{8, {7, 7}}, none},
             {TouchDown{9, {0, 0}}, {"touchPosition Started (0,0)", "touchPosition Performed (0,0)"}}}},
        // The latest finger takes over when it touches and hands back when it lifts.
        ActionCase{
            "LatestTouchFollowsTheMostRecentFinger",
            {"latestTouch"},
            {{TouchDown{7, {100, 200}}, {"latestTouch Started (100,200)", "latestTouch Performed (100,200)"}},
             {TouchDown{8, {5, 5}}, {"latestTouch Performed (5,5)"}},
             {TouchDown{8, {5, 5}}, none},
             {TouchMove{7, {110, 200}}, none},
             {TouchMove{8, {6, 6}}, {"latestTouch Performed (6,6)"}},
             {TouchDown{9, {50, 50}}, {"latestTouch Performed (50,50)"}},
             {TouchUp{8, {6, 6}}, none},
             {TouchUp{9, {50, 50}}, {"latestTouch Performed (110,200)"}},
             {TouchUp{7, {110, 200}}, {"latestTouch Canceled (0,0)"}}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ActionSubscriptions, UnsubscribingInsideACallbackStopsTheRestOfTheEvent) {
  InputSystem input{testing::testBindings()};
  std::vector<std::string> seen;
  // Declared ahead of the subscription because the callback captures it by reference; it holds the
  // real id by the time the first event arrives.
  int first = 0;
  first = input.subscribe("press", [&](const InputCallbackContext& c) {
    seen.push_back(std::string("first ") + testing::phaseName(c.phase));
    input.unsubscribe(first);
  });
  input.subscribe("press", [&](const InputCallbackContext& c) {
    seen.push_back(std::string("second ") + testing::phaseName(c.phase));
  });
  input.handle(MouseButtonDown{MouseButton::Left, {0, 0}});
  input.handle(MouseButtonUp{MouseButton::Left, {0, 0}});
  // The first handler drops out between Started and Performed of the same press, while the second
  // still receives all three phases.
  EXPECT_EQ(seen, (std::vector<std::string>{"first Started", "second Started", "second Performed",
                                            "second Canceled"}));
}

// An event handed in from a callback is processed after the current one, not in the middle.
TEST(ActionSubscriptions, EventsFromCallbacksWaitTheirTurn) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer", "pause"});
  input.subscribe("pause", [&](const InputCallbackContext& c) {
    // Sent during pause Started, yet pause Performed comes before steer Started in the expected
    // list. Handled on the spot, the steer lines would land between the two pause lines.
    if (c.started()) input.handle(KeyDown{Key::D});
  });
  input.handle(KeyDown{Key::Escape});
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"pause Started 1", "pause Performed 1",
                                                       "steer Started 1", "steer Performed 1"}));
}

TEST(ActionSubscriptions, NewBindingsCancelWhatWasInProgressAndStartWhatIsHeld) {
  InputSystem input{testing::testBindings()};
  ActionRecorder recorder(input, {"steer"});
  input.handle(KeyDown{Key::D});
  // Discards the +1 callbacks of the key press, leaving only what setBindings causes.
  recorder.take();
  InputBindings lettersOnly;
  lettersOnly.actions = {
      {"steer", ActionKind::Value, ActionValueType::Float, {AxisComposite{Key::D, Key::F}}}};
  // D stays down while its role changes from the positive half to the negative one, so steer is
  // canceled at 0 and starts again at -1 without a new key event.
  input.setBindings(lettersOnly);
  EXPECT_EQ(recorder.take(),
            (std::vector<std::string>{"steer Canceled 0", "steer Started -1", "steer Performed -1"}));
}

TEST(ActionSubscriptions, SubscribingToAnUnboundActionLogsOneError) {
  LogCapture log;
  InputSystem input{testing::testBindings()};
  input.subscribe("steer", [](const InputCallbackContext&) {});
  EXPECT_TRUE(log.errors().empty());
  // The wrong spelling is deliberate. The bound name above must log nothing, so the one error can
  // only come from this call.
  input.subscribe("stear", [](const InputCallbackContext&) {});
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("'stear'"), std::string::npos) << log.errors()[0];
}

}  // namespace
}  // namespace engine
