// How bindings files name controls: "<device>/<control>", the control spelled as its enum, e.g.
// "key/A", "key/Left", "mouse/Left", "mouse/Position", "touch/PrimaryPosition", "touch/LatestPosition",
// "gamepad/LeftX", "gamepad/DpadLeft", "gamepad/Start". Names are case-sensitive.
// Depends on engine/input/InputBindings.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputBindings.h"

namespace engine {

std::string controlPath(const Control& control);
std::optional<Control> parseControlPath(std::string_view path);

}  // namespace engine
