/*
 * Input events only set the device; the next update or enabling switches the visible part.
 */
#include "game/ui/TutorialDevice.h"

#include "engine/scene/GameObject.h"

#include <cmath>

namespace game {

void TutorialDevice::noteInput(const engine::InputEvent& event) {
  using namespace engine;
  // Kinds not tested here leave the device as it was.
  if (std::holds_alternative<KeyDown>(event)) {
    device = Device::Keys;
  } else if (std::holds_alternative<MouseButtonDown>(event) || std::holds_alternative<MouseMove>(event)) {
    device = Device::Mouse;
  } else if (std::holds_alternative<TouchDown>(event)) {
    device = Device::Touch;
  } else if (std::holds_alternative<GamepadButtonDown>(event)) {
    device = Device::Pad;
  } else if (const auto* axis = std::get_if<GamepadAxisMoved>(&event)) {
    // A resting stick drifts a little; only a push counts.
    if (std::fabs(axis->value) > 0.5f) device = Device::Pad;
  }
}

void TutorialDevice::showPart() {
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i]) {
      // The enum value is the index: Keys is 2, so parts[2] shows.
      const bool shown = i == static_cast<std::size_t>(device);
      // Runs every frame, so setActive is called only on a change.
      if (parts[i]->activeSelf() != shown) parts[i]->setActive(shown);
    }
}

}  // namespace game
