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
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<SdlWindow> window)
    : window_(std::move(window)), gamepads_(std::make_unique<SdlGamepads>()) {}

// Started once the first frame is on screen, so the launch does not wait for
// the pads to be looked for. Pads plugged in already are announced as added
// once the subsystem is up, so none is missed.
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
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      quitRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
               event.window.windowID == window_->id()) {
      quitRequested_ = true;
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

void SdlPlatform::present() {
  window_->swap();
  if (!gamepadsTried_) startGamepads();
}

}  // namespace engine
