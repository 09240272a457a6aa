// The size of the screen (the window's drawable area) in pixels. The
// platform layer keeps it current; headless runs keep the size they were
// given.
#pragma once

namespace engine {

// How far in from each edge the screen is covered or cut away (a phone's
// notch, rounded corners, the home bar), in screen pixels. Controls and
// text belong inside; the picture may run under it. Zero on a desktop.
struct ScreenInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

struct Screen {
  int width = 1280;
  int height = 720;
  ScreenInsets safeArea;

  // Held upright: at least as tall as wide (a square counts as portrait).
  bool portrait() const { return height >= width; }
};

}  // namespace engine
