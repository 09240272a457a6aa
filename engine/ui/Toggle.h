// An on/off control. A click or a submit flips it. `setIsOn` runs
// onValueChanged when the state changes (not when it is set to what it
// is); `setIsOnWithoutNotify` changes it silently. `checkmark`, when set,
// is made active while the toggle is on. Depends on Selectable.
#pragma once

#include "engine/ui/Selectable.h"

#include <functional>

namespace engine {

class Toggle : public Selectable {
 public:
  std::function<void(bool)> onValueChanged;
  GameObject* checkmark = nullptr;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void onPointerClick(const PointerEvent&) override;
  void onSubmit() override;

 protected:
  void onEnable() override;

 private:
  void showCheckmark();
  bool isOn_ = false;
};

}  // namespace engine
