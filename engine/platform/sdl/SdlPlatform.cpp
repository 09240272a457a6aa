#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include "engine/core/LeakChecks.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/sdl/SdlInput.h"

namespace engine {

std::unique_ptr<SdlPlatform> SdlPlatform::create(const WindowSettings& settings, std::string* error) {
  auto window = SdlWindow::create(settings, error);
  if (!window) return nullptr;
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window), settings.awayWhenLeft));
}

SdlPlatform::SdlPlatform(std::unique_ptr<SdlWindow> window, bool awayWhenLeft)
    : window_(std::move(window)), gamepads_(std::make_unique<SdlGamepads>()), awayWhenLeft_(awayWhenLeft) {}

// Started in the second frame, before its events, so the launch does not
// wait for the pads to be looked for (a few milliseconds of udev) and the
// first frame counts as shown as soon as it is swapped. Pads plugged in
// already are announced as added once the subsystem is up, so none is
// missed.
void SdlPlatform::startGamepads() {
  gamepadsTried_ = true;
  {
    // Each SDL subsystem's start opens SDL's D-Bus session if it is not
    // open yet; libdbus keeps buffers of it (see SdlWindow.cpp).
    ForeignAllocations foreign;
    gamepadSupport_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!gamepadSupport_)
    Log::error(std::string("Gamepads are not available (") + SDL_GetError() +
               "); keys, mouse and touch still steer");
}

SdlPlatform::~SdlPlatform() {
  gamepads_.reset();  // the pads close before their subsystem goes
  if (gamepadSupport_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::pumpEvents(InputSystem& input) {
  if (presented_ && !gamepadsTried_) startGamepads();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      quitRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
               event.window.windowID == window_->id()) {
      quitRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window_->id()) {
      noteWindowEvent(event.window.event);
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
      window_->toggleFullscreen();
    }
    // Resizes need nothing here: screen() asks SDL each time.
    if (auto padEvent = gamepads_->handle(event)) {
      input.handle(*padEvent);
    } else if (auto inputEvent = translateSdlEvent(event, windowSpace())) {
      input.handle(*inputEvent);
    }
  }
}

// Only a focus that was had can be lost: a window under a bare X server
// (no window manager) never gets one, and plays on.
void SdlPlatform::noteWindowEvent(int event) {
#ifdef __EMSCRIPTEN__
  (void)event;  // the page tells (setPageHidden)
#else
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusLost_ = false;
      break;
    default:
      break;
  }
#endif
}

SdlWindowSpace SdlPlatform::windowSpace() const {
  const DrawableSize points = window_->pointSize();
  const DrawableSize pixels = window_->drawableSize();
  // A minimised window may report 0 x 0; positions then pass through unscaled.
  if (points.width <= 0 || points.height <= 0 || pixels.width <= 0 || pixels.height <= 0) return {1, 1, 1, 1};
  return {points.width, points.height, pixels.width, pixels.height};
}

Screen SdlPlatform::screen() const {
  const DrawableSize size = window_->drawableSize();
  return {size.width, size.height, safeArea ? safeArea() : ScreenInsets{}};
}

bool SdlPlatform::openUrl(const std::string& url) {
  // SDL hands the address to the system's handler (xdg-open's portal on
  // Linux, window.open in a new tab in the browser) without a shell.
  return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlPlatform::presentWaitsForDisplay() const {
  return window_->vsync();
}

void SdlPlatform::present() {
  window_->swap();
  presented_ = true;
}

}  // namespace engine
