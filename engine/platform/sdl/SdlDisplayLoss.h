// A display that goes away while the game runs (the X server stops, an SSH
// tunnel drops) ends the process inside Xlib, which prints its own lines
// ("XIO: fatal IO error ...") and exits. onDisplayLoss puts the game's one
// line in their place: the X connection's fatal-error handler, set in the
// X library that SDL loaded, logs it and ends the run with status 1. The
// save needs nothing more: every write to it is committed when made.
// Does nothing where SDL does not use X11.
#pragma once

namespace engine {

// Call once SDL's video has started; later calls do nothing.
void onDisplayLoss();

}  // namespace engine
