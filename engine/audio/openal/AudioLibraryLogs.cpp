#include "engine/audio/openal/AudioLibraryLogs.h"

#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define NEON_HAS_ALSA_LOG_HANDLER 1
#endif

namespace engine {
namespace {

#ifdef NEON_HAS_ALSA_LOG_HANDLER
// ALSA's error handler type, declared here so that the game needs no ALSA
// headers: OpenAL loads the library itself, at run time.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// ALSA may report from OpenAL's mixing thread, where the game's log may not
// be used; its lines only repeat what the game reports anyway.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
  // The same library OpenAL opens, so the handler applies to its calls. It
  // stays open: the handler must outlive every ALSA call of the process.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&ignoreAlsaError);
}
#endif

}  // namespace

void quietAudioLibraryLogs() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // OpenAL Soft reads its log level when it first starts, at the first call.
#ifdef _WIN32
  _putenv_s("ALSOFT_LOGLEVEL", "0");
#else
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
#ifdef NEON_HAS_ALSA_LOG_HANDLER
  quietAlsa();
#endif
}

}  // namespace engine
