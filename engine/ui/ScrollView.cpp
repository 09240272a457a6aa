#include "engine/ui/ScrollView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectLayout* ScrollView::viewportLayout() const {
  return viewport ? viewport : gameObject().getComponent<RectLayout>();
}

float ScrollView::scrollRange() const {
  const RectLayout* view = viewportLayout();
  if (!content || !view) return 0.0f;
  return std::max(0.0f, content->rect().height - view->rect().height);
}

float ScrollView::verticalNormalizedPosition() const {
  return position_;
}

void ScrollView::setVerticalNormalizedPosition(float position) {
  position_ = std::isfinite(position) ? position : 1.0f;
  apply();
}

void ScrollView::apply() {
  const RectLayout* view = viewportLayout();
  if (!content || !view) return;
  const UiRect viewRect = view->rect();
  const UiRect contentRect = content->rect();
  const float range = std::max(0.0f, contentRect.height - viewRect.height);
  // Move the content by what separates its top from where the position
  // wants it, whatever its anchors.
  const float wantedTop = viewRect.y - (1.0f - position_) * range;
  content->layout.offset.y += wantedTop - contentRect.y;
}

void ScrollView::update(float) {
  apply();
}

float ScrollView::pixelsPerUnit() const {
  const RectLayout* view = viewportLayout();
  if (!view) return 1.0f;
  const float units = view->rect().height;
  const float pixels = view->screenRect().height;
  return units > 0.0f && pixels > 0.0f ? pixels / units : 1.0f;
}

void ScrollView::scrollBy(float units) {
  const float range = scrollRange();
  if (range <= 0.0f) return;
  float position = position_ - units / range;
  if (clampPlayer) position = std::clamp(position, 0.0f, 1.0f);
  setVerticalNormalizedPosition(position);
}

void ScrollView::reveal(const UiRect& screenRect) {
  const RectLayout* view = viewportLayout();
  if (!view) return;
  const UiRect viewRect = view->screenRect();
  const float ppu = pixelsPerUnit();
  if (screenRect.y < viewRect.y)
    scrollBy((screenRect.y - viewRect.y) / ppu);
  else if (screenRect.bottom() > viewRect.bottom()) {
    // A rect taller than the view shows its top.
    const float overshoot = std::min(screenRect.bottom() - viewRect.bottom(), screenRect.y - viewRect.y);
    scrollBy(overshoot / ppu);
  }
}

void ScrollView::onBeginDrag(const PointerEvent& event) {
  // From the press, not from where the drag threshold was passed: the
  // content stays under the finger.
  dragStart_ = event.pressPosition;
  dragStartPosition_ = position_;
}

void ScrollView::onDrag(const PointerEvent& event) {
  const float range = scrollRange();
  if (range <= 0.0f) return;
  // The content follows the finger: dragging up shows what lies below.
  const float units = (event.position.y - dragStart_.y) / pixelsPerUnit();
  float position = dragStartPosition_ + units / range;
  if (clampPlayer) position = std::clamp(position, 0.0f, 1.0f);
  setVerticalNormalizedPosition(position);
}

}  // namespace engine
