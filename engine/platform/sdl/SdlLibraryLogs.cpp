#include "engine/platform/sdl/SdlLibraryLogs.h"

#include <SDL.h>

#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define NEON_HAS_WAYLAND_LOG_HANDLER 1
#endif

namespace engine {
namespace {

std::thread::id mainThread;

// The game's log belongs to the main thread; a library line from another
// thread is dropped.
void toDebugLog(const std::string& line) {
  if (std::this_thread::get_id() != mainThread) return;
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) Log::debug(text);
}

void fromSdl(void*, int category, SDL_LogPriority priority, const char* message) {
  toDebugLog("SDL (category " + std::to_string(category) + ", priority " + std::to_string(int(priority)) +
             "): " + (message ? message : ""));
}

#ifdef NEON_HAS_WAYLAND_LOG_HANDLER
using WaylandLogHandler = void (*)(const char* format, va_list args);
using SetWaylandLogHandler = void (*)(WaylandLogHandler);

void fromWayland(const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  toDebugLog(std::string("Wayland: ") + text);
}

// SDL loads the same library when it tries Wayland, so the handler applies
// to its calls. It stays open: the handler must outlive them all.
void routeWayland() {
  void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!wayland) return;
  if (auto set = reinterpret_cast<SetWaylandLogHandler>(dlsym(wayland, "wl_log_set_handler_client")))
    set(&fromWayland);
}
#endif

}  // namespace

void routeDisplayLibraryLogs() {
  static bool done = false;
  if (done) return;
  done = true;
  mainThread = std::this_thread::get_id();
  SDL_LogSetOutputFunction(&fromSdl, nullptr);
#ifdef NEON_HAS_WAYLAND_LOG_HANDLER
  routeWayland();
  setenv("EGL_LOG_LEVEL", "fatal", 0);
#endif
}

}  // namespace engine
