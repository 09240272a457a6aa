// A horizontal slider from minValue (left) to maxValue (right).
//
// `setValue` clamps (and rounds with wholeNumbers) and runs onValueChanged
// when the value changed; `setValueWithoutNotify` moves it silently, for
// showing a stored setting. A pointer pressed on the slider sets the value
// under it and drags it; left/right navigation steps it by `step` (up and
// down move the selection on as usual).
//
// Visuals, optional: `fillRect` gets its right anchor at the value's
// fraction (anchor it at the left), `handleRect` its anchors' x there.
// The pointer maps across `trackRect` (null: the slider's own rect).
// Depends on Selectable and RectLayout.
#pragma once

#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"

#include <functional>

namespace engine {

class RectLayout;

class Slider : public Selectable, public UiDragHandler {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float step = 0.1f;  // per left/right move; whole numbers step at least 1
  std::function<void(float)> onValueChanged;
  RectLayout* fillRect = nullptr;
  RectLayout* handleRect = nullptr;
  RectLayout* trackRect = nullptr;

  float value() const { return value_; }
  void setValue(float value);
  void setValueWithoutNotify(float value);
  // 0..1 between min and max (0 when they are equal).
  float normalizedValue() const;
  void setNormalizedValue(float fraction);

  void onPointerDown(const PointerEvent& event) override;
  bool onMove(MoveDirection direction) override;
  bool dragsImmediately() const override { return true; }
  void onBeginDrag(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent&) override {}

 protected:
  void onEnable() override;

 private:
  float clampValue(float value) const;
  void set(float value, bool notify);
  void updateVisuals();
  void setFromPointer(glm::vec2 position);

  float value_ = 0.0f;
};

}  // namespace engine
