// Where a widget sits: a rectangle placed relative to its parent's
// rectangle (the nearest ancestor with a RectLayout, else the canvas).
//
// Anchors are fractions of the parent rect, (0,0) its top-left corner and
// (1,1) its bottom-right. With anchorMin == anchorMax the widget is pinned
// to that point and `size` is its size; with them apart it stretches with
// the parent and `size` is added to the stretched span (negative insets it).
// A span that would come out negative (insets wider than the parent) is
// empty, at the pivot. `pivot` is the point of the widget (0..1 of its own rect) that sits at
// the anchor point plus `offset` (the anchored position, +y down).
// `scale` scales the widget and everything under it about its pivot; a
// negative scale mirrors it (a steering bar growing left).
//
// Offsets and sizes are in layout units (see Canvas): with the default
// canvas, pixels of a screen whose short side is 1080 pixels.
//
// `portrait` holds the values that differ on a screen at least as tall as
// it is wide (a phone held upright); the rest come from `layout`. Code
// that moves or sizes a widget writes `layout`, so a field the code sets
// belongs in `layout` only.
// Depends on the scene core and glm.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <optional>

namespace engine {

constexpr float kUiReferenceHeight = 1080.0f;

// Screen pixels per layout unit of a landscape screen `screenHeight` high
// (what the default canvas gives it).
inline float uiScale(float screenHeight) {
  return screenHeight / kUiReferenceHeight;
}

struct RectLayoutValues {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offset{0.0f, 0.0f};    // anchored position, layout units, +y down
  glm::vec2 size{100.0f, 100.0f};  // layout units
  glm::vec2 scale{1.0f, 1.0f};     // about the pivot, children included
};

// Fields that replace those of RectLayoutValues in portrait; unset ones
// keep the landscape value.
struct RectLayoutPortrait {
  std::optional<glm::vec2> anchorMin, anchorMax, pivot, offset, size, scale;
};

class RectLayout : public Component {
 public:
  RectLayoutValues layout;
  std::optional<RectLayoutPortrait> portrait;

  // The values in force on a portrait (or a landscape) screen.
  RectLayoutValues values(bool portraitScreen) const;

  // Fills the parent, inset by `inset` layout units on every side.
  void stretch(float inset = 0.0f) {
    layout.anchorMin = {0.0f, 0.0f};
    layout.anchorMax = {1.0f, 1.0f};
    layout.pivot = {0.5f, 0.5f};
    layout.offset = {0.0f, 0.0f};
    layout.size = {-2.0f * inset, -2.0f * inset};
  }

  glm::vec2 anchoredPosition() const { return layout.offset; }
  void setAnchoredPosition(glm::vec2 position) { layout.offset = position; }
  // The authored size (added to the anchors' span when they are apart).
  glm::vec2 size() const { return layout.size; }
  void setSize(glm::vec2 size) { layout.size = size; }
  void setWidth(float width) { layout.size.x = width; }
  void setHeight(float height) { layout.size.y = height; }
  glm::vec2 scale() const { return layout.scale; }
  void setScale(glm::vec2 scale) { layout.scale = scale; }

  // The rectangle as laid out now, in layout units of its canvas, before
  // its own and its ancestors' scale (what a widget of this rect "is").
  UiRect rect() const;
  // Where it lands on the screen now, in pixels, every scale applied.
  UiRect screenRect() const;
};

// The widget's rectangle in `parent`'s space, `scale` units of that space
// per layout unit. The layout's own `scale` is not applied here.
UiRect computeRect(const RectLayoutValues& layout, const UiRect& parent, float scale);

}  // namespace engine
