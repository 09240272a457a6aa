/*
 * Click and submit both reach press, which skips an empty onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::press() {
  if (isInteractable() && onClick) onClick();
}

}  // namespace engine
