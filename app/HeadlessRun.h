// The game without a window, sound or real input (--headless): the same run
// loop as the windowed game on the headless platform, with fixed 1/60 s
// frames as fast as the machine goes.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Plays --seconds of game time (20 minutes without it); returns the exit
// status.
int runHeadless(const Options& options);

}  // namespace app
