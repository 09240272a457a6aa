// Scripted input (--input FILE): timed input events read from JSON lines,
// for tests, screenshots and anyone checking the game by hand. Each line is
// one thing a player does, at a game time in seconds:
//
//   {"t": 1.5, "key": "Return"}                      press and release
//   {"t": 2, "key": "D", "down": true}               hold D ... "down": false lets go
//   {"t": 3, "pad": "a"}                             a gamepad button (SDL names)
//   {"t": 3, "axis": "leftx", "value": -0.8}         a stick or trigger
//   {"t": 4, "click": [0.5, 0.9]}                    mouse: move there, click
//   {"t": 4, "mouse": [0.2, 0.5], "down": true}      mouse: press (false: release, no "down": move)
//   {"t": 4, "wheel": [0.5, 0.6], "notches": 2}      mouse: move there, wheel towards you (default 1)
//   {"t": 5, "tap": [0.5, 0.9], "finger": 1}         touch: down and up
//   {"t": 5, "touch": [0.5, 0.9], "down": true}      touch: down (false: up, no "down": move)
//
// Positions are fractions of the screen's width and height (0..1), so one
// script serves every window size; "pixels": true reads them in pixels.
// A press and release holds for "hold" seconds (default 0.1). Lines go in
// time order; blank lines and lines starting with '#' are skipped.
// A malformed line is one error, "<file>:<line>: <what is wrong>".
#pragma once

#include "engine/input/InputEvent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The device id the script's gamepad connects as before its first event.
inline constexpr int kScriptGamepadId = 1000;

struct ScriptedEvent {
  double time = 0.0;  // game time, seconds
  engine::InputEvent event;
  // The event's position is a fraction of the screen, turned into pixels
  // when it is handed over.
  bool fractionOfScreen = false;
  int line = 0;  // where it came from, for messages
};

struct InputScript {
  // In time order; a press-and-release line makes two events.
  std::vector<ScriptedEvent> events;
  bool empty() const { return events.empty(); }
};

// `name` is what the error line calls the text (the file's path).
std::optional<InputScript> parseInputScript(const std::string& text, const std::string& name,
                                            std::string* error);
std::optional<InputScript> loadInputScript(const std::filesystem::path& file, std::string* error);

}  // namespace app
