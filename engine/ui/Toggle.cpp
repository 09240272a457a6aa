/*
 * Flips a flag on click or submit and keeps the checkmark object in step with it; both inputs go
 * through setIsOn, so they notify alike.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before the callback runs, so a listener sees the new state.
  isOn_ = on;
  showCheckmark();
  if (onValueChanged) onValueChanged(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showCheckmark();
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::onSubmit() {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  showCheckmark();
}

void Toggle::showCheckmark() {
  if (checkmark && checkmark->activeSelf() != isOn_) checkmark->setActive(isOn_);
}

}  // namespace engine
