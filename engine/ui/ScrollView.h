// A vertical scroll view: `content` (a RectLayout, usually taller than the
// viewport, anchored at the top) slides inside `viewport` (null: the
// view's own object; give it a Mask to clip the content).
//
// verticalNormalizedPosition is 1 with the content's top at the viewport's
// top and 0 with its bottom at the viewport's bottom, linear between, and
// any value beyond (below 0 the content has moved further up, past its
// end) is kept as set. Setting it writes the content's anchored position
// at once. Content no taller than the viewport stays at the top.
//
// The player drags the content with a pointer (after the drag threshold,
// so a tap on an entry still clicks it) or turns the mouse wheel
// (`scrollBy`); those keep the position within 0..1 when `clampPlayer` is
// set. The event system also scrolls to reveal the selected control.
// Depends on the scene core and RectLayout.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectLayout;

class ScrollView : public Component, public UiDragHandler {
 public:
  RectLayout* content = nullptr;
  RectLayout* viewport = nullptr;
  bool clampPlayer = true;
  float wheelStep = 120.0f;  // layout units per wheel notch

  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float position);
  // How far the content can travel, layout units (0 when it fits).
  float scrollRange() const;
  // Scrolls the content by `units` layout units (positive: further down the
  // content), as the player does.
  void scrollBy(float units);
  // The least scroll that shows `screenRect` (pixels) whole in the viewport.
  void reveal(const UiRect& screenRect);

  bool dragsImmediately() const override { return false; }
  void onBeginDrag(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent&) override {}

 protected:
  // Content that changes height keeps its place.
  void update(float deltaTime) override;

 private:
  RectLayout* viewportLayout() const;
  void apply();
  float pixelsPerUnit() const;

  float position_ = 1.0f;
  float dragStartPosition_ = 1.0f;
  glm::vec2 dragStart_{0.0f};
};

}  // namespace engine
