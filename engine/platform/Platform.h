// What one run of the game needs from the machine it runs on: the input
// events, the size of the screen, showing a finished frame and the player's
// wish to quit. The same small surface for a window (sdl/SdlPlatform) and
// for no window at all (headless/HeadlessPlatform), so the run loop, the
// tests and the level validation do not care which one they drive.
// Depends on engine/core/Screen.h; the input system is only named.
#pragma once

#include "engine/core/Screen.h"

#include <string>

namespace engine {

class InputSystem;

class Platform {
 public:
  virtual ~Platform() = default;

  // Hands every input event that arrived since the last call to `input`, in
  // order. Window events (resize, close, the fullscreen key) are the
  // platform's own business and reach nobody else.
  virtual void pumpEvents(InputSystem& input) = 0;

  // The screen in pixels: what the renderer draws, and the unit every pointer
  // and touch position handed to the input system is in, on every display
  // scale.
  virtual Screen screen() const = 0;

  // Shows the frame just drawn.
  virtual void present() = 0;
  // True when present() waits for the display's next refresh (vsync), which
  // then sets the frames' rhythm; false when it shows the frame at once and
  // the game's frame pacer has to time the pictures.
  virtual bool presentWaitsForDisplay() const { return false; }

  // The player closed the window (or the system asked the game to end).
  virtual bool quitRequested() const = 0;

  // The player is not at the game: its window is minimised or hidden or has
  // lost the keyboard focus, or the page that holds it is hidden. The game
  // pauses while this holds.
  virtual bool playerAway() const { return false; }

  // Opens `url` with the system's handler for it (a browser, a store); in
  // the browser build a new tab. False where nothing can open it. Never a
  // shell command: the address goes to the system as it is.
  virtual bool openUrl(const std::string& /*url*/) { return false; }
};

}  // namespace engine
