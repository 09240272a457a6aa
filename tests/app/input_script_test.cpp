/*
 * Follows input scripts, one JSON object per line, from text to the game's input system. The
 * parser tests turn each line into events or one error message; parsed() renders the events
 * through describe(), so the tables compare plain strings. The platform tests then give a script
 * to ScriptedPlatform, which wraps a headless platform and reads a clock that the test owns. Time
 * moves only when a test changes `now`, and events reach the InputSystem only when pumpEvents() is
 * called, so each test decides exactly what is due in a frame.
 */
#include "app/InputScript.h"
#include "app/ScriptedPlatform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace engine;

// One readable line per event, so a table can say what a script line makes.
std::string describe(const app::ScriptedEvent& scripted) {
  std::ostringstream s;
  s << scripted.time << ' ';
  // The suffix keeps the two coordinate systems apart in the expected strings: (0.5,0.25)f is a
  // fraction of the screen, (640,360)px is in pixels.
  const auto at = [&](glm::vec2 p) {
    s << '(' << p.x << ',' << p.y << (scripted.fractionOfScreen ? ")f" : ")px");
  };
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        // These must be `if constexpr`: the lambda is instantiated once per event type, and a
        // plain `if` would fail to compile where a type has no `key`, `button` or `position`. An
        // event type without a branch here prints only its time.
        if constexpr (std::is_same_v<E, KeyDown>) s << "key down " << static_cast<int>(e.key);
        if constexpr (std::is_same_v<E, KeyUp>) s << "key up " << static_cast<int>(e.key);
        if constexpr (std::is_same_v<E, GamepadButtonDown>) s << "pad down " << static_cast<int>(e.button);
        if constexpr (std::is_same_v<E, GamepadButtonUp>) s << "pad up " << static_cast<int>(e.button);
        if constexpr (std::is_same_v<E, GamepadAxisMoved>)
          s << "axis " << static_cast<int>(e.axis) << '=' << e.value;
        // The comma operator runs `at` after the text is written and keeps both in the single
        // statement the `if` governs. `at` returns nothing, so it cannot be chained with `<<`.
        if constexpr (std::is_same_v<E, MouseMove>) s << "mouse move ", at(e.position);
        if constexpr (std::is_same_v<E, MouseWheel>) s << "wheel " << e.notches << ' ', at(e.position);
        if constexpr (std::is_same_v<E, MouseButtonDown>)
          s << "mouse down " << static_cast<int>(e.button) << ' ', at(e.position);
        if constexpr (std::is_same_v<E, MouseButtonUp>)
          s << "mouse up " << static_cast<int>(e.button) << ' ', at(e.position);
        if constexpr (std::is_same_v<E, TouchDown>) s << "touch down " << e.fingerId << ' ', at(e.position);
        if constexpr (std::is_same_v<E, TouchMove>) s << "touch move " << e.fingerId << ' ', at(e.position);
        if constexpr (std::is_same_v<E, TouchUp>) s << "touch up " << e.fingerId << ' ', at(e.position);
      },
      scripted.event);
  return s.str();
}

// Returns an empty list both for a failed parse and for a script without events, so a caller that
// must tell them apart has to look at `error` as well. The name "s.jsonl" is what the error
// messages are expected to begin with.
std::vector<std::string> parsed(const std::string& text, std::string* error = nullptr) {
  // A local string receives the message, so the parser gets a real pointer even when the caller
  // passes none.
  std::string fault;
  const auto script = app::parseInputScript(text, "s.jsonl", &fault);
  if (error) *error = fault;
  std::vector<std::string> lines;
  if (script)
    for (const auto& e : script->events) lines.push_back(describe(e));
  return lines;
}

// describe() prints enum values as numbers, so the expectations are built from the enums
// themselves and stay right if the enums are renumbered.
const int kEnter = static_cast<int>(Key::Enter);
const int kD = static_cast<int>(Key::D);
const int kF2 = static_cast<int>(Key::F2);
const int kF12 = static_cast<int>(Key::F12);
const int kSouth = static_cast<int>(GamepadButton::South);
const int kDpadLeft = static_cast<int>(GamepadButton::DpadLeft);
const int kLeftX = static_cast<int>(GamepadAxis::LeftX);
const int kLeft = static_cast<int>(MouseButton::Left);
const int kRight = static_cast<int>(MouseButton::Right);

// Short because the tables below use it in nearly every row.
std::string n(int value) {
  return std::to_string(value);
}

// Without "down", a key, pad button, click or tap makes a press and a release 0.1 s later, so a
// key at 1.5 is released at 1.6; "hold" replaces that 0.1. With "down" only the one half is made.
// A click, a mouse press and a wheel turn first move the pointer to their position, while a mouse
// release does not. The defaults are the left button, finger 0 and one notch.
TEST(InputScript, GoodLinesMakeTheirEvents) {
  // Times go through a stream's default six significant digits, so rounding in a sum such as 3 +
  // 0.1 does not show. The F10 row expects kF12 - 2, which holds only while the function keys are
  // numbered consecutively in Key.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"({"t": 1.5, "key": "Return"})", {"1.5 key down " + n(kEnter), "1.6 key up " + n(kEnter)}},
      {R"({"t": 1, "key": "d", "down": true})", {"1 key down " + n(kD)}},
      {R"({"t": 1, "key": "D", "down": false})", {"1 key up " + n(kD)}},
      {R"({"t": 0, "key": "F2", "hold": 2})", {"0 key down " + n(kF2), "2 key up " + n(kF2)}},
      {R"({"t": 0, "key": "f12", "down": true})", {"0 key down " + n(kF12)}},
      {R"({"t": 0, "key": "F10", "down": true})", {"0 key down " + n(kF12 - 2)}},
      {R"({"t": 3, "pad": "a"})", {"3 pad down " + n(kSouth), "3.1 pad up " + n(kSouth)}},
      {R"({"t": 3, "pad": "dpleft", "down": true})", {"3 pad down " + n(kDpadLeft)}},
      {R"({"t": 3, "axis": "leftx", "value": -0.5})", {"3 axis " + n(kLeftX) + "=-0.5"}},
      {R"({"t": 2, "click": [0.5, 0.25]})",
       {"2 mouse move (0.5,0.25)f", "2 mouse down " + n(kLeft) + " (0.5,0.25)f",
        "2.1 mouse up " + n(kLeft) + " (0.5,0.25)f"}},
      {R"({"t": 2, "mouse": [640, 360], "pixels": true, "down": true, "button": "right"})",
       {"2 mouse move (640,360)px", "2 mouse down " + n(kRight) + " (640,360)px"}},
      {R"({"t": 2, "mouse": [0.1, 0.2]})", {"2 mouse move (0.1,0.2)f"}},
      {R"({"t": 2, "mouse": [0.1, 0.2], "down": false})", {"2 mouse up " + n(kLeft) + " (0.1,0.2)f"}},
      {R"({"t": 2, "wheel": [0.5, 0.6]})", {"2 mouse move (0.5,0.6)f", "2 wheel 1 (0.5,0.6)f"}},
      {R"({"t": 2, "wheel": [300, 200], "pixels": true, "notches": -2.5})",
       {"2 mouse move (300,200)px", "2 wheel -2.5 (300,200)px"}},
      {R"({"t": 2, "tap": [0.5, 0.9], "finger": 1, "hold": 0.5})",
       {"2 touch down 1 (0.5,0.9)f", "2.5 touch up 1 (0.5,0.9)f"}},
      {R"({"t": 2, "touch": [0.5, 0.9], "down": true})", {"2 touch down 0 (0.5,0.9)f"}},
      {R"({"t": 2, "touch": [0.6, 0.9]})", {"2 touch move 0 (0.6,0.9)f"}},
      {R"({"t": 2, "touch": [10, 20], "pixels": true, "down": false, "finger": 2})",
       {"2 touch up 2 (10,20)px"}},
      {"\n  # a comment\n\n", {}},
  };
  for (const auto& [line, events] : cases) {
    std::string error;
    EXPECT_EQ(parsed(line, &error), events) << line;
    // Needed besides the event check: the comment-only row expects no events, which is also what a
    // failed parse gives.
    EXPECT_EQ(error, "") << line;
  }
}

// The parser has to order events by time, not by line. The key is pressed at 1 and held for 1 s,
// so its release at 2 belongs after the pad press that the second line puts at 1.5.
TEST(InputScript, AReleaseLaterThanTheNextLineComesAfterIt) {
  EXPECT_EQ(
      parsed("{\"t\": 1, \"key\": \"Return\", \"hold\": 1}\n{\"t\": 1.5, \"pad\": \"a\", \"down\": true}"),
      (std::vector<std::string>{"1 key down " + n(kEnter), "1.5 pad down " + n(kSouth),
                                "2 key up " + n(kEnter)}));
}

TEST(InputScript, ABadLineIsOneErrorNamingTheFileTheLineAndTheFault) {
  // Each row pairs a faulty line with a fragment of its message. The function key rows cover the
  // number's edges: F0 and F13 lie just outside the range, F99999999999 does not fit a 32-bit int,
  // and F01 and F0001 have leading zeros, which are refused although they would read as 1.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"t": 1, "key": "Return")", "not valid JSON"},
      // From the fuzzer: a number past a double's range threw out of the parser and ended the game.
      {R"({"t": 5.5e222222222222222222222222222222222222222222222, "key": "Return"})", "not valid JSON"},
      {R"([1, 2])", "one JSON object"},
      {R"({"key": "Return"})", "\"t\" (the game time in seconds) is missing"},
      {R"({"t": "soon", "key": "Return"})", "\"t\" must be a number"},
      {R"({"t": -1, "key": "Return"})", "must not be negative"},
      {R"({"t": 1})", "nothing to do"},
      {R"({"t": 1, "key": "Retrun"})", "no key called \"Retrun\""},
      {R"({"t": 1, "key": 13})", "\"key\" must be a name"},
      {R"({"t": 1, "key": "F13"})", "no key called \"F13\""},
      {R"({"t": 1, "key": "F99999999999"})", "no key called \"F99999999999\""},
      {R"({"t": 1, "key": "F0001"})", "no key called \"F0001\""},
      {R"({"t": 1, "key": "F01"})", "no key called \"F01\""},
      {R"({"t": 1, "key": "F0"})", "no key called \"F0\""},
      {R"({"t": 1, "pad": "z"})", "no gamepad button called \"z\""},
      {R"({"t": 1, "axis": "leftx"})", "an axis needs a \"value\""},
      {R"({"t": 1, "axis": "leftx", "value": 2})", "a stick runs -1..1"},
      {R"({"t": 1, "axis": "lefttrigger", "value": -0.5})", "a trigger runs 0..1"},
      {R"({"t": 1, "axis": "wheel", "value": 0})", "no gamepad axis called \"wheel\""},
      {R"({"t": 1, "key": "A", "down": "yes"})", "\"down\" must be true or false"},
      {R"({"t": 1, "key": "A", "down": true, "hold": 1})", "\"hold\" is for a press and release"},
      {R"({"t": 1, "key": "A", "hold": 0})", "\"hold\" must be a positive"},
      {R"({"t": 1, "key": "A", "tap": [0, 0]})", "has both \"key\" and \"tap\""},
      {R"({"t": 1, "key": "A", "finger": 1})", "\"finger\" does not go with \"key\""},
      {R"({"t": 1, "tap": [0.5, 0.5], "button": "left"})", "\"button\" does not go with \"tap\""},
      {R"({"t": 1, "axis": "leftx", "value": 0, "down": true})", "\"down\" does not go with \"axis\""},
      {R"({"t": 1, "click": [0.5]})", "must be a position [x, y]"},
      {R"({"t": 1, "click": [640, 360]})", "add \"pixels\": true"},
      {R"({"t": 1, "tap": [-0.1, 0.5]})", "must not be negative"},
      {R"({"t": 1, "tap": [0.5, 0.5], "finger": 1.5})", "\"finger\" must be a whole number"},
      {R"({"t": 1, "click": [0.5, 0.5], "button": "side"})", "no mouse button called \"side\""},
      {R"({"t": 1, "key": "A", "when": 2})", "unknown field \"when\""},
      {R"({"t": 1, "wheel": [0.5, 0.5], "notches": 0})", "\"notches\" must be a number from -100 to 100"},
      {R"({"t": 1, "wheel": [0.5, 0.5], "notches": "two"})", "\"notches\" must be a number"},
      {R"({"t": 1, "wheel": [0.5, 0.5], "down": true})", "\"down\" does not go with \"wheel\""},
      {R"({"t": 1, "click": [0.5, 0.5], "notches": 1})", "\"notches\" does not go with \"click\""},
  };
  for (const auto& [line, fault] : cases) {
    std::string error;
    // A good line first, so the fault is on line 2.
    EXPECT_TRUE(parsed(std::string("{\"t\": 0.5, \"key\": \"A\"}\n") + line, &error).empty()) << line;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("s.jsonl:2: ", 0), 0u) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << line << " -> " << error;
    // Keeps the message to one line in the log, whatever the faulty text was.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(InputScript, LinesGoInTimeOrder) {
  std::string error;
  parsed("{\"t\": 2, \"key\": \"A\"}\n\n{\"t\": 1, \"key\": \"A\"}", &error);
  EXPECT_EQ(error, "s.jsonl:3: \"t\" 1 comes before the previous line's 2 (lines go in time order)");
}

TEST(InputScript, AMissingFileIsOneLine) {
  std::string error;
  // A file that cannot be read has no line to blame, so the message carries the path without a
  // line number.
  EXPECT_FALSE(app::loadInputScript("/nonexistent/script.jsonl", &error));
  EXPECT_EQ(error, "Cannot read the input script /nonexistent/script.jsonl");
}

// The script plays through the input system a player's devices use: an
// action bound to a key fires when the key's time has come, a fractional
// tap lands in pixels of the current screen, and the pad connects first.
TEST(ScriptedPlatform, HandsEachEventOverWhenItsTimeHasComeInScreenPixels) {
  std::string error;
  auto script = app::parseInputScript(
      "{\"t\": 0.5, \"key\": \"D\", \"down\": true}\n"
      "{\"t\": 1, \"tap\": [0.25, 0.5]}\n"
      "{\"t\": 1, \"pad\": \"a\", \"down\": true}\n",
      "s.jsonl", &error);
  ASSERT_TRUE(script) << error;

  InputBindings bindings;
  // D is the second, positive key of the composite, so holding it reads as 1, which std::to_string
  // writes as "1.000000".
  bindings.actions.push_back(
      {"steer", ActionKind::Value, ActionValueType::Float, {AxisComposite{Key::A, Key::D}}});
  bindings.actions.push_back(
      {"confirm", ActionKind::Button, ActionValueType::Float, {ControlBinding{GamepadButton::South}}});
  InputSystem input(std::move(bindings));
  input.enableTouchTracking();
  std::vector<std::pair<double, std::string>> seen;
  // Shared by reference with the platform's clock and the callbacks, so each entry in `seen` is
  // stamped with the time of the pump that delivered it.
  double now = 0.0;
  input.subscribe("steer", [&](const InputCallbackContext& c) {
    if (c.started()) seen.push_back({now, "steer " + std::to_string(c.readFloat())});
  });
  input.subscribe("confirm", [&](const InputCallbackContext& c) {
    if (c.started()) seen.push_back({now, "confirm"});
  });
  input.onFingerDown([&](const Finger& f) {
    seen.push_back(
        {now, "finger " + std::to_string(f.screenPosition.x) + "," + std::to_string(f.screenPosition.y)});
  });

  // The size behind the expected finger position: the tap at (0.25, 0.5) becomes 0.25 * 800 = 200
  // and 0.5 * 600 = 300.
  HeadlessPlatform headless({800, 600});
  app::ScriptedPlatform platform(headless, *script, [&] { return now; });
  // Quarters are exact in binary, so the clock hits 0.5 and 1.0 precisely and the times can be
  // compared with ==. The last pump is at 1.0; `now` leaves the loop at 1.25 without a pump.
  for (; now < 1.2; now += 0.25) platform.pumpEvents(input);

  // The finger and the confirm share one instant and must keep the order in which the script wrote
  // them.
  const std::vector<std::pair<double, std::string>> expected = {
      {0.5, "steer 1.000000"}, {1.0, "finger 200.000000,300.000000"}, {1.0, "confirm"}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(platform.finished()) << "the tap's release is still to come";
  // The tap's default release is due at 1 + 0.1. The platform last pumped at 1.0, so this is still
  // a step forward for it.
  now = 1.1;
  platform.pumpEvents(input);
  EXPECT_TRUE(platform.finished());
}

// A script may put thousands of events at one instant; no frame takes them
// all, and every one still comes, in the order written.
TEST(ScriptedPlatform, AFloodAtOneInstantIsSpreadOverFramesInOrder) {
  app::InputScript script;
  const Key keys[] = {Key::A, Key::B, Key::C};
  // Built directly instead of parsed. The keys cycle A, B, C, so a swapped or lost event breaks
  // the pattern, and the count check covers a loss of whole cycles.
  for (int i = 0; i < 3000; ++i) script.events.push_back({1.0, KeyDown{keys[i % 3]}, false, i + 1});
  InputSystem input(InputBindings{});
  std::vector<Key> seen;
  // With no bindings there is no action to subscribe to, so the filter serves as the place to
  // watch raw events.
  input.setEventFilter([&](const InputEvent& event) {
    if (const auto* down = std::get_if<KeyDown>(&event)) seen.push_back(down->key);
    return true;
  });
  HeadlessPlatform headless({800, 600});
  double now = 0.0;
  app::ScriptedPlatform platform(headless, script, [&] { return now; });
  platform.pumpEvents(input);
  EXPECT_TRUE(seen.empty()) << "nothing before its time";
  now = 1.0;
  std::size_t frames = 0, most = 0;
  // The clock stands still at 1.0, so each further frame only works off the backlog. At no more
  // than 256 events a frame, 3000 need at least 12 frames; the limit of 100 keeps a platform that
  // never finishes from hanging the test.
  while (!platform.finished() && frames < 100) {
    const std::size_t before = seen.size();
    platform.pumpEvents(input);
    most = std::max(most, seen.size() - before);
    ++frames;
  }
  ASSERT_TRUE(platform.finished());
  EXPECT_LE(most, 256u);
  EXPECT_GT(frames, 1u);
  ASSERT_EQ(seen.size(), 3000u);
  // ASSERT stops at the first event out of order, where EXPECT could print thousands of failures.
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], keys[i % 3]) << i;
}

}  // namespace
