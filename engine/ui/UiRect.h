// A rectangle in screen pixels, origin at the top-left corner of the
// window, y growing downwards (the way the UI is laid out and read).
#pragma once

namespace engine {

struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool contains(float px, float py) const { return px >= x && px < right() && py >= y && py < bottom(); }
};

}  // namespace engine
