#include "engine/platform/sdl/SdlWindow.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlLibraryLogs.h"

#include <algorithm>
#include <cstring>

namespace engine {

struct SdlWindow::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  ~Handles() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

void requestContext() {
#ifdef NEON_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

const char* const kContextName =
#ifdef NEON_GLES
    "OpenGL ES 3.0";
#else
    "OpenGL 3.3 core";
#endif

const char* const kNoDisplay = "No display: cannot open a window (run with --headless, or under Xvfb)";

// The size a window of `settings` opens with on the first display.
DrawableSize windowSize(const WindowSettings& settings) {
  const DrawableSize wanted{settings.width, settings.height};
  SDL_Rect usable;
  if (settings.fullscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
  const DrawableSize fitted = fitToDisplay(wanted, {usable.w, usable.h});
  if (fitted.width != wanted.width || fitted.height != wanted.height)
    // The trace's business: the player sees the window.
    Log::debug("The window is " + std::to_string(fitted.width) + "x" + std::to_string(fitted.height) +
               " to fit the display (asked for " + std::to_string(wanted.width) + "x" +
               std::to_string(wanted.height) + ")");
  return fitted;
}

}  // namespace

DrawableSize fitToDisplay(DrawableSize wanted, DrawableSize usable) {
  if (usable.width <= 0 || usable.height <= 0 || wanted.width <= 0 || wanted.height <= 0) return wanted;
  if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
  const double scale = std::min(static_cast<double>(usable.width) / wanted.width,
                                static_cast<double>(usable.height) / wanted.height);
  return {std::max(1, static_cast<int>(wanted.width * scale)),
          std::max(1, static_cast<int>(wanted.height * scale))};
}

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowSettings& settings, std::string* error) {
  auto fail = [error](const std::string& line) {
    if (error) *error = line;
    return std::unique_ptr<SdlWindow>();
  };
  SDL_SetMainReady();
  routeDisplayLibraryLogs();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
  auto handles = std::make_unique<Handles>();
  // Without a display SDL falls back to drawing off screen: right for a
  // hidden window (tests, screenshots), useless for the player.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (offscreen && !settings.hidden) return fail(kNoDisplay);
  requestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const DrawableSize size = windowSize(settings);
  handles->window = SDL_CreateWindow("Neon Road", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                     size.height, flags);
  if (!handles->window)
    return fail(std::string("Cannot open a window with ") + kContextName + ": " + SDL_GetError());
  handles->context = SDL_GL_CreateContext(handles->window);
  if (!handles->context)
    return fail(std::string("This graphics driver has no ") + kContextName + " (" + SDL_GetError() +
                "); run with --headless");
  SDL_GL_MakeCurrent(handles->window, handles->context);

  auto window = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(handles)));
  window->fullscreen_ = settings.fullscreen;
  // Drivers that cannot wait for the display (software ones) refuse; the
  // frame pacer caps the frame rate then.
  window->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

SdlWindow::~SdlWindow() = default;

DrawableSize SdlWindow::drawableSize() const {
  DrawableSize size;
  SDL_GL_GetDrawableSize(handles_->window, &size.width, &size.height);
  return size;
}

DrawableSize SdlWindow::pointSize() const {
  DrawableSize size;
  SDL_GetWindowSize(handles_->window, &size.width, &size.height);
  return size;
}

void SdlWindow::toggleFullscreen() {
  const bool next = !fullscreen_;
  if (SDL_SetWindowFullscreen(handles_->window, next ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = next;
}

void* SdlWindow::glFunction(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

void SdlWindow::swap() {
  SDL_GL_SwapWindow(handles_->window);
}

uint32_t SdlWindow::id() const {
  return SDL_GetWindowID(handles_->window);
}

}  // namespace engine
