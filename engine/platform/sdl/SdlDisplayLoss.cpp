#include "engine/platform/sdl/SdlDisplayLoss.h"

#include <SDL.h>

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define NEON_HAS_X11_IO_HANDLER 1
#endif

namespace engine {
namespace {

#ifdef NEON_HAS_X11_IO_HANDLER
// Xlib's handler takes the connection (a Display*) and must not return:
// Xlib exits the process when it does.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int displayLost(void*) {
  Log::error("The display went away (the connection to the X server was lost); the game stops");
  std::fflush(nullptr);
  // Not exit(): the handlers that run at exit would talk to the display
  // again, and Xlib would then print what this replaces.
  std::_Exit(1);
}
#endif

}  // namespace

void onDisplayLoss() {
#ifdef NEON_HAS_X11_IO_HANDLER
  static bool done = false;
  if (done) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  done = true;
  // The library SDL has loaded already, whether it links it or opens it.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(&displayLost);
  dlclose(x11);  // only drops the reference taken here; SDL's keeps it loaded
#endif
}

}  // namespace engine
