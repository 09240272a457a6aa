// SDL and the display libraries under it (Wayland's client library, Mesa's
// EGL) print their own lines on stderr: without a display, Wayland's
// complaint about XDG_RUNTIME_DIR comes before the game's one line saying
// there is no display. routeDisplayLibraryLogs sends SDL's and Wayland's
// lines to the game's log at debug level (the trace keeps them, the console
// does not) and keeps EGL to fatal errors unless EGL_LOG_LEVEL is set.
#pragma once

namespace engine {

// Call on the main thread before SDL starts a subsystem; later calls do nothing.
void routeDisplayLibraryLogs();

}  // namespace engine
