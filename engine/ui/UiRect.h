// A rectangle in screen pixels (or layout units), origin at the top-left
// corner, y growing downwards (the way the UI is laid out and read).
#pragma once

#include <algorithm>

namespace engine {

struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  float centerX() const { return x + width * 0.5f; }
  float centerY() const { return y + height * 0.5f; }
  bool contains(float px, float py) const { return px >= x && px < right() && py >= y && py < bottom(); }
  bool empty() const { return !(width > 0.0f) || !(height > 0.0f); }
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
inline UiRect intersect(const UiRect& a, const UiRect& b) {
  const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const float right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
  if (!(right > left) || !(bottom > top)) return {left, top, 0.0f, 0.0f};
  return {left, top, right - left, bottom - top};
}

// The same rectangle with a non-negative width and height (a mirrored
// widget's span).
inline UiRect normalized(const UiRect& r) {
  UiRect out = r;
  if (out.width < 0.0f) {
    out.x += out.width;
    out.width = -out.width;
  }
  if (out.height < 0.0f) {
    out.y += out.height;
    out.height = -out.height;
  }
  return out;
}

}  // namespace engine
