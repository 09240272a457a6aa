// The page the game runs in when it is built for the browser (Emscripten):
// the display's frame callback in place of a loop of our own, the saves
// folder in the browser's persistent storage, and what the page learns of
// each frame. Emscripten stays in the .cpp; the page's own script (web/)
// does the JavaScript side: it mounts the saves folder and fills it from
// IndexedDB before the game starts, and copies it back when asked.
// Depends on Emscripten's C API (in the .cpp) and web/library_neonroad.js.
#pragma once

#include "engine/core/Screen.h"

#include <functional>
#include <string>

namespace engine {

class BrowserPage {
 public:
  // Calls `frame` once per display refresh for as long as it returns true,
  // and never returns: the browser owns the loop, and the caller's stack is
  // left behind, so everything `frame` uses must live on the heap.
  [[noreturn]] static void runEveryDisplayFrame(std::function<bool()> frame);

  // Whether the saves folder is kept in the browser's persistent storage;
  // false when the browser refused it (private browsing, storage turned off),
  // and the saves then last only as long as the page.
  static bool savesPersistent();
  // Starts copying the saves folder to the browser's storage. The copy runs
  // in the background; a call during one makes one more copy after it, so
  // the last write always reaches the storage.
  static void flushSaves();

  // Tells the page a frame was drawn: the first one hides the loading bar.
  static void frameShown();

  // The game cannot run: the page shows `reason` in place of the canvas.
  static void showFailure(const std::string& reason);

  // Opens `url` in a new tab; false when the browser refused (a popup
  // blocker: the call must follow a tap or a key press closely).
  static bool openUrl(const std::string& url);

  // The page's safe-area insets (CSS env(safe-area-inset-*): a notch, the
  // rounded corners, the home bar) in canvas pixels; zero where there are
  // none. Asked every frame: a rotation moves the notch.
  static ScreenInsets safeAreaInsets();
  // The canvas's pixels per CSS pixel (its width over its CSS width); 1
  // before it is laid out.
  static float canvasPixelsPerCssPixel();

  // Whether the player has tapped, clicked or pressed a key on the page
  // yet: before that the browser keeps a new sound context silent anyway.
  // True where the browser does not say.
  static bool userHasInteracted();

  // Stops or restarts all sound: the browser goes on playing for a hidden page.
  static void setAudioPaused(bool paused);
};

}  // namespace engine
