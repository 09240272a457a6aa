// The size of the screen (the window's drawable area) in pixels. The
// platform layer keeps it current; headless runs keep the size they were
// given.
#pragma once

namespace engine {

struct Screen {
  int width = 1280;
  int height = 720;
};

}  // namespace engine
