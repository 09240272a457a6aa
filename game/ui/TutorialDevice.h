// The tutorial's steering page shows how to steer on the device the player
// last used: one part each for touch, mouse, keys and gamepad, the others
// hidden. The game's input routing tells it of every input event.
#pragma once

#include "engine/input/InputEvent.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {
class GameObject;
}

namespace game {

class TutorialDevice : public engine::Component {
 public:
  enum class Device { Touch, Mouse, Keys, Pad };

  // Authored, in the order of Device.
  std::array<engine::GameObject*, 4> parts{};
  Device device = Device::Keys;  // before any input

  void noteInput(const engine::InputEvent& event);

 protected:
  void onEnable() override { showPart(); }
  void update(float) override { showPart(); }

 private:
  void showPart();
};

}  // namespace game
