// The game's window and its OpenGL context, through SDL2: resizable,
// high-DPI aware (sizes in drawable pixels), GL 3.3 core on desktop
// (OpenGL ES 3.0 when built with NEON_GLES), vsync where the driver allows.
// Without a display, or without a GL 3.3 driver, creation fails with one
// line saying so, and the game can run headless instead. A window larger
// than the display is made to fit it, with one line. Its events are
// read by SdlPlatform, which owns the window in a run of the game.
// Depends on SDL2 (inside the .cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
  int width = 1280;  // in screen units; the drawable may have more pixels
  int height = 720;
  bool fullscreen = false;
  // Never shown: for tests and screenshots that only read the pixels. A
  // hidden window opens even without a display, drawing off screen where
  // SDL can.
  bool hidden = false;
  bool vsync = true;
  // Whether minimising the window or giving the focus to another one means
  // the player left (the game pauses). Unattended runs (scripts, the
  // autopilot, timed runs) play on: often several share one display, where
  // each new window takes the focus from the others.
  bool awayWhenLeft = true;
};

struct DrawableSize {
  int width = 0;
  int height = 0;
};

// The smallest side a window may have: the command line asks for no less,
// and the player cannot drag it smaller. Below it the screens cannot lay out
// a control a pointer can hit.
inline constexpr int kMinWindowSide = 64;

// The largest size of `wanted`'s shape that fits `usable` (the display less
// its panels), or `wanted` when it fits already: a window larger than the
// screen would open partly off it. A shape so long that keeping it would
// take a side below kMinWindowSide keeps that side at the minimum instead
// (8192x64 on a 1920-wide display opens 1920x64, not 1920x15).
DrawableSize fitToDisplay(DrawableSize wanted, DrawableSize usable);

class SdlWindow {
 public:
  static std::unique_ptr<SdlWindow> create(const WindowSettings& settings, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The size in pixels that the renderer draws (larger than the window's
  // size on high-DPI screens).
  DrawableSize drawableSize() const;
  // The window's size in screen units (points), which mouse positions are in.
  DrawableSize pointSize() const;
  // Fullscreen at the desktop's resolution, and back to the window's size
  // and place before it. Where SDL's request is not carried out (no window
  // manager), a borderless window the display's size stands in for it.
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Whether the driver accepted a swap interval of 1; without it the frame
  // pacer alone keeps the frame rate.
  bool vsync() const { return vsync_; }

  void swap();
  // A GL entry point of the current context's driver, by name; null when it
  // has none. For GlRendererSettings::glFunction.
  static void* glFunction(const char* name);
  // SDL's id of the window, which its window events carry.
  uint32_t id() const;

 private:
  struct Handles;
  explicit SdlWindow(std::unique_ptr<Handles> handles);
  // Whether the drawable is the size SDL reports, where the display server
  // can be asked.
  bool sizeHolds() const;

  std::unique_ptr<Handles> handles_;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

}  // namespace engine
