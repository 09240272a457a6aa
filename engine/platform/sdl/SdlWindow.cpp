#include "engine/platform/sdl/SdlWindow.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "engine/core/LeakChecks.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlDisplayLoss.h"
#include "engine/platform/sdl/SdlLibraryLogs.h"

#include <algorithm>
#include <cstring>

namespace engine {

struct SdlWindow::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The window before fullscreen, to come back to.
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
  // Fullscreen made here, a borderless window the display's size, where
  // nothing took SDL's request (an X server with no window manager).
  bool borderlessFullscreen = false;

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

// What the libraries under SDL keep for the life of the process is set
// aside from the leak checker of a sanitizer build (ForeignAllocations):
// SDL's start opens its D-Bus session whatever the game asks (this SDL has
// no hint against it), and libdbus keeps buffers of it; the GL driver, which
// loads with the window, keeps one-time state in a library that is unloaded
// before the checker runs at exit. Only what the one call allocates on this
// thread is exempt, so a leak of ours still shows.
template <typename Call>
auto outsideLeakChecks(Call call) {
  ForeignAllocations foreign;
  return call();
}

// The game has no text to type: with text input off, SDL hands key presses
// straight to the game instead of round-tripping each one through an input
// method over D-Bus first.
void withoutTextInput() {
  SDL_StopTextInput();
  SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
  SDL_EventState(SDL_TEXTEDITING, SDL_DISABLE);
}

// The drawable's size as the display server has it, asked through GLX, the
// GL context's own link to the X server; {0, 0} where there is none to ask
// (EGL, Wayland, the browser). SDL's own figure is what it asked for, which
// a bare X server does not always give.
DrawableSize serverDrawableSize() {
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
  constexpr int kGlxWidth = 0x801D, kGlxHeight = 0x801E;
  // Looked up each time: the GL library goes with the video subsystem.
  auto display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto query = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
  if (!display || !drawable || !query || !display() || !drawable()) return {};
  unsigned int width = 0, height = 0;
  query(display(), drawable(), kGlxWidth, &width);
  query(display(), drawable(), kGlxHeight, &height);
  return {static_cast<int>(width), static_cast<int>(height)};
}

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
  // Never below the minimum, nor above the display, whatever the shape.
  const auto side = [](double scaled, int wantedSide, int usableSide) {
    const int floor = std::min({kMinWindowSide, wantedSide, usableSide});
    return std::max(floor, static_cast<int>(scaled));
  };
  return {side(wanted.width * scale, wanted.width, usable.width),
          side(wanted.height * scale, wanted.height, usable.height)};
}

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowSettings& settings, std::string* error) {
  auto fail = [error](const std::string& line) {
    if (error) *error = line;
    return std::unique_ptr<SdlWindow>();
  };
  SDL_SetMainReady();
  routeDisplayLibraryLogs();
  if (outsideLeakChecks([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); }) != 0)
    return fail(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
  auto handles = std::make_unique<Handles>();
  withoutTextInput();
  // Without a display SDL falls back to drawing off screen: right for a
  // hidden window (tests, screenshots), useless for the player.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (offscreen && !settings.hidden) return fail(kNoDisplay);
  onDisplayLoss();
  requestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const DrawableSize size = windowSize(settings);
  // The GL driver loads here, to pick the window's pixel format.
  handles->window = outsideLeakChecks([&] {
    return SDL_CreateWindow("Neon Road", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                            size.height, flags);
  });
  if (!handles->window)
    return fail(std::string("Cannot open a window with ") + kContextName + ": " + SDL_GetError());
  SDL_SetWindowMinimumSize(handles->window, kMinWindowSide, kMinWindowSide);
  handles->context = outsideLeakChecks([&] { return SDL_GL_CreateContext(handles->window); });
  if (!handles->context)
    return fail(std::string("This graphics driver has no ") + kContextName + " (" + SDL_GetError() +
                "); run with --headless");
  SDL_GL_MakeCurrent(handles->window, handles->context);

  handles->windowed.w = size.width;
  handles->windowed.h = size.height;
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

bool SdlWindow::sizeHolds() const {
  const DrawableSize server = serverDrawableSize();
  if (server.width <= 0 || server.height <= 0) return true;  // nothing to ask: trust SDL
  const DrawableSize sdl = drawableSize();
  return server.width == sdl.width && server.height == sdl.height;
}

// SDL asks the window manager for fullscreen and, whatever comes of it,
// takes the window to be the display's size. With no window manager (a bare
// X server) the window keeps its size, so the game would draw a display-sized
// view into it. That shows as a server size unlike SDL's: the window is then
// made borderless and display-sized here, which a bare server does at once.
void SdlWindow::toggleFullscreen() {
  SDL_Window* window = handles_->window;
  SDL_Rect& windowed = handles_->windowed;
  if (!fullscreen_) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && sizeHolds()) {
      fullscreen_ = true;
      return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) {
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      return;  // no fullscreen to be had; the window stays as it was
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    handles_->borderlessFullscreen = true;
    fullscreen_ = true;
    return;
  }
  if (handles_->borderlessFullscreen) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    handles_->borderlessFullscreen = false;
  } else if (SDL_SetWindowFullscreen(window, 0) != 0) {
    return;
  }
  fullscreen_ = false;
  // SDL's own way back may leave the display's size behind where no window
  // manager restored the window; the size it had before is set either way.
  if (windowed.w > 0 && windowed.h > 0) {
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  }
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
