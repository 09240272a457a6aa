// SDL2's input events as the engine's platform-neutral InputEvents, and the gamepads SDL must
// open before they report anything. SdlPlatform::pumpEvents is the one user; window, quit and
// resize events are its own, and translate to nothing here.
// Depends on SDL2 (hidden in the .cpp) and engine/input/InputEvent.h.
#pragma once

#include <memory>
#include <optional>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace engine {

// The window in SDL's two units: its size in points, which mouse positions are in, and its
// drawable size in pixels, which the renderer draws and the game's screen size is in. They
// differ on a high-DPI display (often two pixels a point) and in the browser (CSS pixels
// against device pixels).
struct SdlWindowSpace {
  int pointWidth = 1;
  int pointHeight = 1;
  int pixelWidth = 1;
  int pixelHeight = 1;
};

// Mouse and touch positions are handed on in the drawable's pixels (touch positions come
// normalised to the window), so that every position and the screen size are in one unit on
// every display scale. Ignored, so each thing reaches the game once: key repeats, mouse events
// SDL makes up from touches (the touch events themselves are translated), touch events it makes
// up from the mouse, unknown keys and buttons, and gamepad connection (SdlGamepads handles
// that).
std::optional<InputEvent> translateSdlEvent(const SDL_Event& event, const SdlWindowSpace& space);

// Opens each game controller SDL reports added and closes it when removed; only opened pads
// send axis and button events. Needs SDL's game controller subsystem initialised.
class SdlGamepads {
 public:
  SdlGamepads();
  ~SdlGamepads();  // closes every pad still open
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // GamepadConnected (with the pad's name) on SDL_CONTROLLERDEVICEADDED, GamepadDisconnected
  // on SDL_CONTROLLERDEVICEREMOVED, nothing for any other event or a pad that fails to open
  // (that logs one error line).
  std::optional<InputEvent> handle(const SDL_Event& event);

  int openCount() const;

 private:
  struct Pads;
  std::unique_ptr<Pads> pads_;
};

}  // namespace engine
