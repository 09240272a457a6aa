// The game without a window, sound or real input (--headless): the same run
// loop as the windowed game on the headless platform, with fixed 1/60 s
// frames as fast as the machine goes; its only input is the script's.
#pragma once

#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace app {

// Plays --seconds of game time (20 minutes without it); returns the exit
// status.
int runHeadless(const Options& options, const InputScript& script = {});

}  // namespace app
