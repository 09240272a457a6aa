// The platform of a windowed run: the SDL window with its GL context, the
// gamepads, and SDL's events translated into the engine's input events and
// pumped into the input system. No SDL type leaves its .cpp files.
// The window handles its own events: closing it (or the system's quit)
// sets quitRequested, F11 toggles fullscreen, resizes show in screen(),
// minimising it or taking its focus away makes the player away (on the
// desktop; in the browser the page says when it is hidden).
// Depends on SDL2 (in the .cpp), SdlWindow, SdlInput and Platform.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

class SdlGamepads;
struct SdlWindowSpace;

class SdlPlatform final : public Platform {
 public:
  // Null, with one line in *error, when no window opens. Gamepads are a
  // bonus, looked for once the first frame has been presented: when SDL
  // cannot start its controller support one error line is logged and the
  // game runs on keys, mouse and touch.
  static std::unique_ptr<SdlPlatform> create(const WindowSettings& settings, std::string* error);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void pumpEvents(InputSystem& input) override;
  Screen screen() const override;
  void present() override;
  bool presentWaitsForDisplay() const override;
  bool quitRequested() const override { return quitRequested_; }
  bool openUrl(const std::string& url) override;
  bool playerAway() const override { return (awayWhenLeft_ && (minimised_ || focusLost_)) || pageHidden_; }

  // The browser page that holds the canvas was hidden or shown again. The
  // page decides there: a browser window without the focus is still in view.
  void setPageHidden(bool hidden) { pageHidden_ = hidden; }

  SdlWindow& window() { return *window_; }

  // Where screen() gets its safe-area insets (screen pixels) each time it
  // is asked; unset, there are none (a desktop window).
  std::function<ScreenInsets()> safeArea;

 private:
  SdlPlatform(std::unique_ptr<SdlWindow> window, bool awayWhenLeft);
  void startGamepads();
  SdlWindowSpace windowSpace() const;
  void noteWindowEvent(int event);

  std::unique_ptr<SdlWindow> window_;
  bool presented_ = false;  // a frame is on screen: the pads may be looked for
  bool gamepadsTried_ = false;
  bool gamepadSupport_ = false;
  std::unique_ptr<SdlGamepads> gamepads_;
  bool quitRequested_ = false;
  bool awayWhenLeft_ = true;
  bool minimised_ = false;
  bool focusLost_ = false;
  bool pageHidden_ = false;
};

}  // namespace engine
