/*
 * Turns pointer positions, left/right moves and direct sets into one value kept between minValue
 * and maxValue, which may be given in either order. Input runs through setValue into set, which
 * clamps, stores, moves the fill and handle anchors, and only then notifies. Enabling clamps the
 * stored value again without notifying.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clampValue(float value) const {
  const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
  // Must precede the clamp, which would let a NaN through; either infinity also becomes the low
  // end.
  if (!std::isfinite(value)) value = low;
  value = std::clamp(value, low, high);
  if (wholeNumbers) value = std::round(value);
  return value;
}

void Slider::set(float value, bool notify) {
  const float clamped = clampValue(value);
  const bool changed = clamped != value_;
  value_ = clamped;
  updateVisuals();
  // Called last, so a handler that sets the slider again starts from finished state.
  if (changed && notify && onValueChanged) onValueChanged(value_);
}

void Slider::setValue(float value) {
  set(value, true);
}
void Slider::setValueWithoutNotify(float value) {
  set(value, false);
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero. Reversed ends work: min 10, max 0, value 7 gives -3 / -10 =
  // 0.3.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
  setValue(minValue + std::clamp(fraction, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::updateVisuals() {
  const float f = normalizedValue();
  if (fillRect) fillRect->layout.anchorMax.x = f;
  if (handleRect) handleRect->layout.anchorMin.x = handleRect->layout.anchorMax.x = f;
}

void Slider::setFromPointer(glm::vec2 position) {
  const RectLayout* track = trackRect ? trackRect : gameObject().getComponent<RectLayout>();
  if (!track) return;
  const UiRect r = track->screenRect();
  if (!(r.width > 0.0f)) return;
  setNormalizedValue((position.x - r.x) / r.width);
}

void Slider::onPointerDown(const PointerEvent& event) {
  Selectable::onPointerDown(event);
  if (isInteractable()) setFromPointer(event.position);
}

bool Slider::onMove(MoveDirection direction) {
  if (direction != MoveDirection::Left && direction != MoveDirection::Right) return false;
  float amount = std::fabs(step);
  // A step of 0.3 would round to 0 and never move the value.
  if (wholeNumbers) amount = std::max(1.0f, std::round(amount));
  // Right always moves towards maxValue, even on a slider authored reversed.
  const float sign = (direction == MoveDirection::Right) == (maxValue >= minValue) ? 1.0f : -1.0f;
  setValue(value_ + sign * amount);
  // Used up even at the end of the range, so the selection stays here.
  return true;
}

void Slider::onBeginDrag(const PointerEvent& event) {
  setFromPointer(event.position);
}
void Slider::onDrag(const PointerEvent& event) {
  setFromPointer(event.position);
}

void Slider::onEnable() {
  Selectable::onEnable();
  value_ = clampValue(value_);
  updateVisuals();
}

}  // namespace engine
