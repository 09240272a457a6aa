/*
 * Bridges static C++ calls to the page's script functions, turning its ints into bools and strings
 * into C pointers. The frame loop is the one part with state: the callback is parked in a
 * function-local static, then a plain function that Emscripten can call runs it on each refresh
 * until it returns false.
 */
#include "engine/platform/web/BrowserPage.h"

#include <emscripten/emscripten.h>

#include <utility>

// The page's side, in web/library_neonroad.js.
extern "C" {
int neon_saves_persistent();
void neon_saves_flush();
void neon_frame_shown();
void neon_audio_paused(int paused);
void neon_page_failed(const char* reason);
int neon_open_url(const char* url);
void neon_safe_area(float* leftTopRightBottom);
float neon_canvas_pixel_ratio();
int neon_user_has_interacted();
}

namespace engine {
namespace {

// Held in a static because the main loop callback takes no argument and the starting caller's
// stack does not survive.
std::function<bool()>& frameFunction() {
  static std::function<bool()> frame;
  return frame;
}

void onDisplayFrame() {
  if (!frameFunction()()) emscripten_cancel_main_loop();
}

}  // namespace

void BrowserPage::runEveryDisplayFrame(std::function<bool()> frame) {
  // Must be stored before the loop is set, since onDisplayFrame calls it unchecked.
  frameFunction() = std::move(frame);
  // 0 frames a second: the browser's own refresh (requestAnimationFrame);
  // the game's frame pacer skips refreshes above the rate it asks for.
  emscripten_set_main_loop(onDisplayFrame, 0, 1);
  // The last argument, 1, makes Emscripten leave by throwing a JavaScript exception, so control
  // does not get here.
  __builtin_unreachable();
}

bool BrowserPage::savesPersistent() {
  return neon_saves_persistent() != 0;
}

void BrowserPage::flushSaves() {
  neon_saves_flush();
}

void BrowserPage::frameShown() {
  neon_frame_shown();
}

void BrowserPage::showFailure(const std::string& reason) {
  neon_page_failed(reason.c_str());
}

bool BrowserPage::openUrl(const std::string& url) {
  return neon_open_url(url.c_str()) != 0;
}

ScreenInsets BrowserPage::safeAreaInsets() {
  float edges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  neon_safe_area(edges);
  return {edges[0], edges[1], edges[2], edges[3]};
}

float BrowserPage::canvasPixelsPerCssPixel() {
  const float ratio = neon_canvas_pixel_ratio();
  // The comparison also turns a NaN ratio into 1.
  return ratio > 0.0f ? ratio : 1.0f;
}

void BrowserPage::setAudioPaused(bool paused) {
  neon_audio_paused(paused ? 1 : 0);
}

bool BrowserPage::userHasInteracted() {
  return neon_user_has_interacted() != 0;
}

}  // namespace engine
