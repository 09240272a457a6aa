// Where a widget sits: a rectangle placed relative to its parent's
// rectangle (the nearest ancestor with a RectLayout, else the screen).
//
// Anchors are fractions of the parent rect, (0,0) its top-left corner and
// (1,1) its bottom-right. With anchorMin == anchorMax the widget is pinned
// to that point and `size` is its size; with them apart it stretches with
// the parent and `size` is added to the stretched span (negative insets it).
// `pivot` is the point of the widget (0..1 of its own rect) that sits at
// the anchor point plus `offset`.
//
// Offsets, sizes and font sizes are in reference pixels: pixels of a screen
// 1080 pixels high. The UI scales with the screen's height, so a 36-pixel
// label fills the same share of a 720p window as of a 4K one, while wider
// screens just show more room left and right.
// Depends on the scene core and glm.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

namespace engine {

constexpr float kUiReferenceHeight = 1080.0f;

// Screen pixels per reference pixel.
inline float uiScale(float screenHeight) {
  return screenHeight / kUiReferenceHeight;
}

struct RectLayoutValues {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offset{0.0f, 0.0f};    // reference pixels, +y down
  glm::vec2 size{100.0f, 100.0f};  // reference pixels
};

class RectLayout : public Component {
 public:
  RectLayoutValues layout;

  // Fills the parent, inset by `inset` reference pixels on every side.
  void stretch(float inset = 0.0f) {
    layout.anchorMin = {0.0f, 0.0f};
    layout.anchorMax = {1.0f, 1.0f};
    layout.pivot = {0.5f, 0.5f};
    layout.offset = {0.0f, 0.0f};
    layout.size = {-2.0f * inset, -2.0f * inset};
  }
};

// The widget's rectangle in screen pixels, `scale` screen pixels per
// reference pixel (uiScale of the screen height).
UiRect computeRect(const RectLayoutValues& layout, const UiRect& parent, float scale);

}  // namespace engine
