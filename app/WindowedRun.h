// The game in a window: SDL window and GL context, input from the keyboard,
// mouse, touch and gamepads, the renderer, and the loop paced to the frame
// rate the game asks for.
#pragma once

#include "app/CommandLine.h"
#include "app/InputScript.h"

#include <functional>

namespace app {

// Returns the exit status: 1 with one error line when no window can open.
// The script's events arrive beside the devices'. `firstFrameShown` is told
// once the first frame is on screen.
int runWindowed(const Options& options, const InputScript& script = {},
                std::function<void()> firstFrameShown = {});

}  // namespace app
