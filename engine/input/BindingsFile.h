// Reads input bindings from JSON. A file that cannot be used is reported in one line naming the
// file and the fault, and the caller's built-in bindings are used instead, so a broken file
// never leaves the player without controls.
//
//   {"actions": [
//     {"name": "move", "kind": "Value", "type": "Float", "bindings": [
//       {"negative": "key/A", "positive": "key/D"},
//       {"control": "gamepad/LeftX", "deadZone": 0.2}]}]}
//
// kind: Value | Button | PassThrough; type: Float | Vector2; controls as in ControlPaths.h.
// Unknown fields are faults, so a misspelt "deadzone" does not pass silently.
// Depends on nlohmann-json (hidden here) and engine/core/Log.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputBindings.h"

namespace engine {

// The bindings in `jsonText`, or nothing with the fault in *error.
std::optional<InputBindings> parseBindings(std::string_view jsonText, std::string* error);

// Receives one line per unusable file; when empty the line goes to engine::Log::error.
using BindingsErrorReporter = std::function<void(const std::string& line)>;

// The bindings in `file`, or `builtIn` after reporting
// "Input bindings <file>: <fault>; using the built-in bindings".
InputBindings loadBindingsFile(const std::filesystem::path& file, const InputBindings& builtIn,
                               const BindingsErrorReporter& reportError = {});

}  // namespace engine
